/*
 * Turns leaderboard JSON rows into records and puts a locally held board into order. ReSort works
 * on what is already in memory and asks no server, so rankList and myRank must both be filled
 * before it is called.
 */
#include "server/PMData.h"

#include <algorithm>

#include "platform/http/json_fields.h"

namespace BrenloFW {

void PMRank::SetData(const eng::Json& row) {
    if (!row.is_object()) return;
    sid = eng::JsonText(row, "pm_sid");
    ceng = eng::JsonInt(row, "pm_ceng", 0);
    pm = static_cast<int>(eng::JsonInt(row, "pm_paiming", kNoPosition));
    group = eng::JsonInt(row, "pm_group", 0);
    icon = eng::JsonText(row, "pm_icon");
    iconk = eng::JsonText(row, "pm_iconk");
    nickname = eng::JsonText(row, "pm_nickname");
    ext1 = eng::JsonText(row, "pm_ext1");
    ext2 = eng::JsonText(row, "pm_ext2");
    time = static_cast<int>(eng::JsonInt(row, "pm_time", 0));
    pmType = static_cast<int>(eng::JsonInt(row, "pm_type", 0));
    end = static_cast<int>(eng::JsonInt(row, "pm_end", 0));
    country = eng::JsonText(row, "pm_country");
    continuet = eng::JsonText(row, "pm_continent");
}

void PMData::ReSort() {
    // myRank goes into the list before the sort, or its row would be placed by the score the list
    // held.
    for (PMRank& row : rankList)
        if (row.sid == myRank.sid) row = myRank;
    // The stable sort leaves equal scores in their earlier order: 50, 80, 50 becomes 80, 50, 50,
    // numbered 1, 2, 3 without shared places.
    std::stable_sort(rankList.begin(), rankList.end(), [](const PMRank& a, const PMRank& b) { return a.ceng > b.ceng; });
    for (std::size_t i = 0; i < rankList.size(); ++i) {
        rankList[i].pm = static_cast<int>(i + 1);
        // Without a matching row, myRank.pm stays as it was.
        if (rankList[i].sid == myRank.sid) myRank.pm = rankList[i].pm;
    }
}

ItemRankData::ItemRankData(const eng::Json& row) {
    id = static_cast<int>(eng::JsonInt(row, "pm_id", 0));
    nickname = eng::JsonText(row, "pm_nickname");
    ceng = eng::JsonInt(row, "pm_ceng", 0);
    time = eng::JsonInt(row, "pm_time", 0);
    scode = eng::JsonText(row, "pm_scode");
    type = static_cast<int>(eng::JsonInt(row, "pm_type", 0));
    end = eng::JsonInt(row, "pm_end", 0);
    paiming = eng::JsonInt(row, "pm_paiming", 0);
    ext1 = eng::JsonText(row, "pm_ext1");
    ext2 = eng::JsonText(row, "pm_ext2");
}

}  // namespace BrenloFW
