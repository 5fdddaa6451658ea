/*
 * Builds PlayerData records from fixed formulas, so equal arguments give equal records, and names
 * the fields in which two records differ. FullRecord fills its doll map through SampleDoll, while
 * DifferentFields compares any two records by way of PlayerData::ForEachField.
 */
#pragma once

#include <string>

#include "core/PlayerData.h"

// Records shared by the player record tests and benchmarks.

inline ItemData SampleDoll(int n) {
    // Runs in step with layers below: entry i names the atlas for layer i, and the loop counts on
    // 18 of both.
    static const char* kSlots[] = {"AfterHair", "Body", "BeforHair", "Face", "Eyebrow", "Eye", "Mouth", "Bib", "Knapsack",
                                   "Loosecoat", "Dress", "Shirt", "ShortSkirt", "Shoes", "Trousers", "Socks", "Headdress", "Wing"};
    ItemData d;
    std::string* layers[] = {&d.afterHair, &d.body, &d.hair, &d.face, &d.eyebrow, &d.eye, &d.mouth, &d.bib, &d.knapsack,
                             &d.loosecoat, &d.Dress, &d.shirt, &d.shortSkirt, &d.shoes, &d.trousers, &d.Socks, &d.headdress, &d.Wing};
    // A layer is left unset when n + i is a multiple of 5: doll 0 skips layers 0, 5, 10 and 15,
    // and its body layer (i = 1) becomes 2.1&Atlas_Apparel/Body.
    for (int i = 0; i < 18; ++i)
        if ((n + i) % 5 != 0) *layers[i] = std::to_string(i + 1) + "." + std::to_string(n % 7 + 1) + "&Atlas_Apparel/" + kSlots[i];
    d.path = "/data/zarnPhone/" + std::to_string(n) + ".png";
    d.name = "Doll " + std::to_string(n) + " \xC3\xBC\xE4\xB8\xAD";
    return d;
}

// Every field away from its default; maps filled in an order that is not sorted.
inline PlayerData FullRecord(int dolls = 100, int locks = 700) {
    PlayerData p;
    p.indexPhone = dolls;
    for (int i = 0; i < dolls; ++i) {
        // Steps of 37 visit the default 100 dolls once each, as 0, 37, 74, 11 and so on; a count
        // that is a multiple of 37 would repeat keys.
        int n = (i * 37) % dolls;
        p.ListData.Insert(std::to_string(n), SampleDoll(n));
    }
    for (int i = 0; i < locks; ++i) {
        int n = (i * 389) % locks;
        // Different n give different keys: n = 389 gives the key 12.22 with the value 2.
        p.UnLock.Insert(std::to_string(n % 18 + 1) + "." + std::to_string(n / 18 + 1), std::to_string(n % 3));
    }
    for (int i = 0; i < 40; ++i) p.suitList.Insert((i * 13) % 40 + 1, i % 4);
    p.playerHeadid = 7;
    p.SignIn = 3;
    p.currSignInTime = 1700000000123LL;
    p.IsSignIn = false;
    p.Day = 19000;
    p.currDay = 19002;
    p.SpinSeconds = 3599;
    p.SpinCount = 2;
    p.SpinSaveTime = 1700003600;
    p.WishCount = 4;
    p.WishPauseTime = 120;
    p.WishSaveTime = 1700000120;
    p.currLanague = 10;
    p.PkReward = -1;
    p.PkScore = 1234;
    p.PKRemain = 2;
    p.PKCountDownTime = 3600;
    p.EndTime = -5;
    p.music = false;
    p.isZRL = false;
    p.showTimeRate = 17;
    p.isTrueTime = false;
    p.achieveIndex = 55;
    p.pkWinCount = 9;
    p.luukDrawCount = 12;
    p.wishallCount = 8;
    p.finishZB = dolls;
    p.achieveRewardList = {1, 0, 1, 0, 1};
    p.achieveList = {1, 2, 3, 4, 5, 6};
    p.diyLuck = {0, 1, 1};
    p.purecolorLock = {5, 2, 9, 1, 7};
    p.veinLock = {3};
    p.pictureLock = {8, 4, 6, 2, 1, 9, 12, 11, 10};
    p.isjl = true;
    p.iscp = true;
    return p;
}

// Names of the fields where two records differ ("" when equal), for readable failures.
inline std::string DifferentFields(const PlayerData& a, const PlayerData& b) {
    std::string names;
    PlayerData::ForEachField(
        [&](const char* name, const auto& x, const auto& y) {
            bool same;
            // Types with at_index are compared entry by entry in index order, so a difference in
            // order alone counts as a difference.
            if constexpr (requires { x.at_index(0); }) {
                same = x.size() == y.size();
                // The sizes are compared first, which keeps i within y as well.
                for (std::size_t i = 0; same && i < x.size(); ++i) same = x.at_index(i) == y.at_index(i);
            } else {
                same = x == y;
            }
            if (!same) names += std::string(names.empty() ? "" : " ") + name;
        },
        a, b);
    return names;
}
