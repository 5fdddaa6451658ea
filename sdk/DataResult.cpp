/*
 * Turns leaderboard answers from JSON into PMRank rows and re-ranks a page in memory. PMData::Read
 * fills the list, the caller's own row and the sum; ReSort then works on those stored rows alone,
 * so a changed score in myRank can be placed without another answer.
 */
#include "sdk/DataResult.h"

#include <algorithm>

#include "platform/http/json_fields.h"

namespace BrenloSDK {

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

// Rows are appended, so reading a second answer into the same object extends the list.
void PMData::Read(const eng::Json& answer) {
    if (!answer.is_object()) return;
    if (auto it = answer.find("list"); it != answer.end() && it->is_array())
        for (const eng::Json& row : *it) list.emplace_back(row);
    if (auto it = answer.find("data"); it != answer.end()) myRank.SetData(*it);
    sum = eng::JsonInt(answer, "sum", sum);
}

void PMData::ReSort() {
    for (PMRank& row : list)
        if (row.sid == myRank.sid) row = myRank;
    // Equal scores keep their order and still get separate positions: 50, 80, 50 becomes 80, 50,
    // 50 at 1, 2, 3.
    std::stable_sort(list.begin(), list.end(), [](const PMRank& a, const PMRank& b) { return a.ceng > b.ceng; });
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].pm = static_cast<int>(i + 1);
        // With no row of the same sid, myRank.pm stays as it was.
        if (list[i].sid == myRank.sid) myRank.pm = list[i].pm;
    }
}

}  // namespace BrenloSDK
