#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace BrenloFW {

// Leaderboard kinds; the game uses only PkScore, the outfit-battle board.
class PMType {
public:
    static constexpr int Pass = 1;
    static constexpr int PowerValue = 2;
    static constexpr int Jingji = 10001;
    static constexpr int GroupMatch = 20000;
    static constexpr int PartWeek = 30001;
    static constexpr int PartMonth = 40001;
    static constexpr int PkScore = 18889;
};

// One row of a board, read from a row object's "pm_" keys.
class PMRank {
public:
    static constexpr int kNoPosition = 999999;  // a row sent without "pm_paiming"

    std::string sid;
    std::int64_t ceng = 0;  // score
    int pm = kNoPosition;   // position, 1 = top
    std::int64_t group = 0;
    std::string icon;
    std::string iconk;
    std::string nickname;
    std::string ext1;
    std::string ext2;
    int time = 0;
    int pmType = 0;
    int end = 0;
    std::string country;
    std::string continuet;  // continent

    PMRank() = default;
    explicit PMRank(const eng::Json& row) { SetData(row); }
    // Overwrites every field from the row; a missing key reads as 0 or "" (the position as
    // kNoPosition). Nothing happens when `row` is not an object.
    void SetData(const eng::Json& row);
};

// The client's copy of one board, merged from the pages received.
class PMData {
public:
    std::vector<PMRank> rankList;
    PMRank myRank;  // the player's own row
    std::int64_t sum = 0;

    // Puts myRank in place of its row, sorts by score (highest first) and numbers the rows
    // 1, 2, ...; myRank takes the number of its row.
    void ReSort();
};

// A second row record over the same keys; no request builds it.
class ItemRankData {
public:
    int id = 0;
    int rank = 0;
    std::string nickname;
    std::int64_t ceng = 0;
    std::int64_t time = 0;
    std::string scode;
    int type = 0;
    std::int64_t end = 0;
    std::int64_t paiming = 0;
    std::string ext1;
    std::string ext2;

    ItemRankData() = default;
    explicit ItemRankData(const eng::Json& row);
};

}  // namespace BrenloFW
