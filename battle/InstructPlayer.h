#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"

// One pick of a battle preparation: the worn sprite's item id and the seconds since the
// previous pick (or since the preparation's first frame), as text with two decimals.
// Logs travel to other players inside leaderboard records, so readers trust neither field.
class InstructData {
public:
    std::string ID;
    std::string time;

    InstructData() = default;
    InstructData(float useTime, std::string id);

    // ID up to the first "(": sprite names may carry a suffix there.
    std::string ItemId() const;
    // The gap in seconds, for replay. Text that is no number, negative or NaN reads 0, and a
    // gap past the whole preparation reads as that length; each with one log line.
    float Seconds() const;
};

// Members "ID" and "time" in this order. Reading never throws: a member that is missing or
// not a string is taken from its JSON text or left empty (and logged), so one bad pick does
// not cost the whole log.
void to_json(eng::Json& j, const InstructData& d);
void from_json(const eng::Json& j, InstructData& d);

// The pick log of the current preparation. Emptied when a preparation panel is created;
// the score panel uploads it after the preparation has ended.
class InstructPlayer {
public:
    InstructPlayer() = delete;

    static inline std::vector<InstructData> lisDate;

    // A log text {"target":[...]} of another player; none (and one log line) when the text
    // is not such an object, so the caller can tell "unreadable" from "no picks".
    static std::optional<std::vector<InstructData>> Parse(const std::string& text);
};
