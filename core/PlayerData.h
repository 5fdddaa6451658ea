#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ordered_map.h"

// One saved doll: the eighteen layer texts ("<item id>&Atlas_Apparel/<slot>", empty =
// hidden), the two hair tints, the photo path and the display name.
// The tints never reach the save file: a doll read back has both (0, 0, 0).
class ItemData {
public:
    std::string afterHair;
    eng::Vec3 afterHaircolor;  // not saved
    std::string body;
    std::string hair;
    eng::Vec3 haircolor;  // not saved
    std::string face;
    std::string eyebrow;
    std::string eye;
    std::string mouth;
    std::string bib;
    std::string knapsack;
    std::string loosecoat;
    std::string Dress;
    std::string shirt;
    std::string shortSkirt;
    std::string shoes;
    std::string trousers;
    std::string Socks;
    std::string headdress;
    std::string Wing;
    std::string path;
    std::string name;

    bool operator==(const ItemData&) const = default;

    // Calls f(name, text of each record...) for each saved text in declaration order
    // (tints skipped). With no records, at compile time too.
    template <class F, class... Self>
    static constexpr void ForEachSavedField(F&& f, Self&... d) {
        f("afterHair", d.afterHair...);
        f("body", d.body...);
        f("hair", d.hair...);
        f("face", d.face...);
        f("eyebrow", d.eyebrow...);
        f("eye", d.eye...);
        f("mouth", d.mouth...);
        f("bib", d.bib...);
        f("knapsack", d.knapsack...);
        f("loosecoat", d.loosecoat...);
        f("Dress", d.Dress...);
        f("shirt", d.shirt...);
        f("shortSkirt", d.shortSkirt...);
        f("shoes", d.shoes...);
        f("trousers", d.trousers...);
        f("Socks", d.Socks...);
        f("headdress", d.headdress...);
        f("Wing", d.Wing...);
        f("path", d.path...);
        f("name", d.name...);
    }
};

// The whole saved state of the player. One instance lives in UIBase::playerData; panels
// change its fields directly and then save the whole record.
// - Maps keep insertion order; walks and the save file follow it.
// - Field order is the member order of the save file.
class PlayerData {
public:
    int32_t indexPhone = 0;
    eng::OrderedMap<std::string, ItemData> ListData;
    eng::OrderedMap<std::string, std::string> UnLock;
    eng::OrderedMap<int32_t, int32_t> suitList;
    int32_t playerHeadid = 0;
    int32_t SignIn = 0;
    int64_t currSignInTime = 0;
    bool IsSignIn = true;
    int32_t Day = 0;
    int32_t currDay = 0;
    int32_t SpinSeconds = 0;
    int32_t SpinCount = 0;
    int32_t SpinSaveTime = 0;
    int32_t WishCount = 1;
    int32_t WishPauseTime = 0;
    int32_t WishSaveTime = 0;
    int32_t currLanague = 1;
    int32_t PkReward = 0;
    int32_t PkScore = 0;
    int32_t PKRemain = 5;
    int64_t PKCountDownTime = 0;
    int64_t EndTime = 0;
    bool music = true;
    bool isZRL = true;
    int32_t showTimeRate = 60;
    bool isTrueTime = true;
    int32_t achieveIndex = 0;
    int32_t pkWinCount = 0;
    int32_t luukDrawCount = 0;
    int32_t wishallCount = 0;
    int32_t finishZB = 0;
    std::array<int32_t, 5> achieveRewardList{};
    std::array<int32_t, 6> achieveList{};
    std::array<int32_t, 3> diyLuck{};
    std::vector<int32_t> purecolorLock;
    std::vector<int32_t> veinLock;
    std::vector<int32_t> pictureLock;
    bool isjl = false;
    bool iscp = false;

    bool operator==(const PlayerData& o) const;

    // Calls f(name, that field of each record...) for every field in declaration order.
    template <class F, class... Self>
    static void ForEachField(F&& f, Self&... p) {
        f("indexPhone", p.indexPhone...);
        f("ListData", p.ListData...);
        f("UnLock", p.UnLock...);
        f("suitList", p.suitList...);
        f("playerHeadid", p.playerHeadid...);
        f("SignIn", p.SignIn...);
        f("currSignInTime", p.currSignInTime...);
        f("IsSignIn", p.IsSignIn...);
        f("Day", p.Day...);
        f("currDay", p.currDay...);
        f("SpinSeconds", p.SpinSeconds...);
        f("SpinCount", p.SpinCount...);
        f("SpinSaveTime", p.SpinSaveTime...);
        f("WishCount", p.WishCount...);
        f("WishPauseTime", p.WishPauseTime...);
        f("WishSaveTime", p.WishSaveTime...);
        f("currLanague", p.currLanague...);
        f("PkReward", p.PkReward...);
        f("PkScore", p.PkScore...);
        f("PKRemain", p.PKRemain...);
        f("PKCountDownTime", p.PKCountDownTime...);
        f("EndTime", p.EndTime...);
        f("music", p.music...);
        f("isZRL", p.isZRL...);
        f("showTimeRate", p.showTimeRate...);
        f("isTrueTime", p.isTrueTime...);
        f("achieveIndex", p.achieveIndex...);
        f("pkWinCount", p.pkWinCount...);
        f("luukDrawCount", p.luukDrawCount...);
        f("wishallCount", p.wishallCount...);
        f("finishZB", p.finishZB...);
        f("achieveRewardList", p.achieveRewardList...);
        f("achieveList", p.achieveList...);
        f("diyLuck", p.diyLuck...);
        f("purecolorLock", p.purecolorLock...);
        f("veinLock", p.veinLock...);
        f("pictureLock", p.pictureLock...);
        f("isjl", p.isjl...);
        f("iscp", p.iscp...);
    }
};

// The record as the .NET binary stream of the save file, laid out the way the
// reference serialiser lays out the same classes (so either side reads the other).
std::vector<uint8_t> EncodePlayerData(const PlayerData& data);

// Reads a stream written by EncodePlayerData or by the reference serialiser for the
// same classes, whatever library name it carries. Builds a fresh record; none (and why
// in *error) when the stream is not a complete, well-formed player record.
// Nulls in the stream read as empty texts, maps, lists and zeroed arrays.
std::optional<PlayerData> DecodePlayerData(std::span<const uint8_t> bytes, std::string* error = nullptr);
