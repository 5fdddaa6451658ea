#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/SerializeList.h"
#include "platform/engine/resources.h"

// The display languages: the value kept in PlayerData::currLanague and the column of the
// text table with the same name.
enum class LanguageType : int {
    CN = 0, EN = 1, TW = 2, VN = 3, RU = 4, ES = 5, KR = 6, ID = 7,
    DE = 8, TH = 9, JP = 10, FR = 11, IT = 12, PT = 13, TR = 14,
};

// Helpers shared by the panels: text lookup, atlas choice by slot, clock, file reads, JSON
// record lists and the network test. Instance operations go through `Interface`.
// Main thread only.
class Utility {
public:
    static Utility Interface;
    // The atlas last chosen by SetAtlas or SetAtlas2; null before any.
    static inline std::shared_ptr<eng::SpriteAtlas> atlas;
    // The slot GetAtlas last chose; the PK preparation screen reads it as its `type`.
    static inline int pkReadlyType = 0;

    // Text `id` in language `currlanague` (a LanguageType value; any value outside 0..14 reads
    // English). An id the table lacks logs one line naming it and gives "".
    static std::string GetLanguage(int id, int currlanague);

    // List-icon atlas of slot 1..18, the worn pet atlas for 19; kept in `atlas`. Any other
    // value returns `atlas` unchanged.
    static std::shared_ptr<eng::SpriteAtlas> SetAtlas(int stty);
    // Worn-texture atlas of slot 1..18; kept in `atlas`. Any other value returns `atlas`.
    static std::shared_ptr<eng::SpriteAtlas> SetAtlas2(int stty);

    // Worn-texture atlas of the slot of item id `str`: the second field of three or more,
    // else the first. The slot is written to pkReadlyType; slots outside 1..18 give null. A
    // slot field that is not an integer gives null and writes nothing. `type` plays no part.
    std::shared_ptr<eng::SpriteAtlas> GetAtlas(const std::string& str, int type = 0) const;

    // Whole seconds since 1970-01-01 00:00 UTC.
    std::int32_t GetTime() const;

    // The whole file; empty (and one log line) when it cannot be read.
    std::vector<std::uint8_t> getImageByte(const std::string& imagePath) const;

    // Record lists as {"target":[...]} text. The forms with a second text are for the
    // leaderboard cache rows; the text plays no part.
    template <class T> std::string ToJson(const std::vector<T>& data) const { return SerializeList::ListToJson(data); }
    template <class T> std::string ToJson(const std::vector<T>& data, const std::string&) const {
        return SerializeList::ListToJson(data);
    }
    template <class T> std::vector<T> FromJson(const std::string& st) const { return SerializeList::ListFromJson<T>(st); }
    template <class T> std::vector<T> FromJson(const std::string& st, const std::string&) const {
        return SerializeList::ListFromJson<T>(st);
    }

    // True when the network is reachable.
    static bool IsConnectNetWork();

    // Nearest 32-bit integer, halves to even; out of range clamps (and logs).
    static std::int32_t Int(double o);
    // Integers from min (included) to max (excluded); min when max <= min.
    static int Random(int min, int max);
    // Reals from min to max, both included.
    static float Random(float min, float max);

    template <class List, class Button> void UtilityCommonToggleEvent(const List&, const Button&) const {}
};

inline Utility Utility::Interface;
