#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"

// One cached row of the weekly PK board, as the board cache file "/Rank/Data/da.json" keeps
// it. The field names do not match what they hold: `icon` is the nickname and `name` the
// head icon id. Files already on players' phones use this assignment, so it stays.
class PlayerAiDate {
public:
    std::string icon;   // nickname
    std::string name;   // head icon id
    std::string score;  // honour
    std::string ext2;   // outfit text

    PlayerAiDate() = default;
    PlayerAiDate(std::string ic, std::string na, std::string sc, std::string et2)
        : icon(std::move(ic)), name(std::move(na)), score(std::move(sc)), ext2(std::move(et2)) {}

    bool operator==(const PlayerAiDate&) const = default;

    // Members "icon", "name", "score", "ext2" in this order, as strings. Reading takes
    // numbers as their text and a missing member as "".
    friend void to_json(eng::Json& j, const PlayerAiDate& d);
    friend void from_json(const eng::Json& j, PlayerAiDate& d);
};

// The rows of the last board answer, best first: what the lobby writes to the cache file.
class NetWorkPlayerAiDate {
public:
    NetWorkPlayerAiDate() = delete;
    static inline std::vector<PlayerAiDate> NetWorkDate;
};

// Rows of a cache text ({"target":[{...}, ...]}); none when the text is not of that form
// (not JSON, no "target" array, an entry that is not an object): such a file counts as
// missing. An empty array is a valid empty board.
std::optional<std::vector<PlayerAiDate>> ReadPlayerAiDateList(const std::string& text);
