/*
 * Fills a leaderboard page from a web answer and re-ranks it around the player's own row.
 */
#include "sdk/DataResult.h"

#include <algorithm>

#include "platform/http/json_fields.h"

namespace BrenloSDK {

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
    // Equal scores keep their earlier order and still get different ranks: 80, 50, 80 becomes 80,
    // 80, 50 with ranks 1, 2, 3.
    std::stable_sort(list.begin(), list.end(), [](const PMRank& a, const PMRank& b) { return a.ceng > b.ceng; });
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].pm = static_cast<int>(i + 1);
        if (list[i].sid == myRank.sid) myRank.pm = list[i].pm;
    }
}

}  // namespace BrenloSDK
