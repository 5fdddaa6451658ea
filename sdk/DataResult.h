#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/json.h"
#include "server/Config.h"
#include "server/PMData.h"

namespace BrenloSDK {

// Records of the SDK's web-API client (BrenloAppWeb): the caller's user record, the
// results handed to callbacks, and leaderboard rows.

// Filled by the caller; the leaderboard calls read it.
class UserData {
public:
    std::string country;
    std::string continent;
    std::string nickname;
    std::string uid;
    std::string channel;
    int icon = 0;
    int iconk = 0;
};

enum class HttpResult { Success = 1, Fail = 2 };  // the server answered / the transport failed

class DataResult {
public:
    HttpResult status = HttpResult::Success;
    std::string msg;
    int code = 1;
};

class DateResult : public DataResult {
public:
    std::int64_t cursertime = 0;
    std::int64_t day_end = 0;
    std::int64_t day_end_last = 0;
    std::int64_t week_end = 0;
    std::int64_t week_end_last = 0;
    std::int64_t month_end = 0;
};

// One leaderboard row: the same row the game-server client reads.
using PMRank = BrenloFW::PMRank;

class PMData : public DataResult {
public:
    std::vector<PMRank> list;
    PMRank myRank;
    std::int64_t sum = 0;

    // "list", "data" and "sum" of a page answer, where present.
    void Read(const eng::Json& answer);
    // Puts myRank in place of its row, sorts by score (highest first), numbers 1, 2, ...
    void ReSort();
};

class PMType {
public:
    static constexpr int Pass = 1;
    static constexpr int PowerValue = 2;
    static constexpr int Jingji = 10001;
    static constexpr int GroupMatch = 20000;
    static constexpr int PartWeek = 30001;
    static constexpr int PartMonth = 40001;
    static constexpr int GongHuiMatch = 50001;
};

// The error codes the game-server client uses; the web API answers with the same.
using ErrorCode = BrenloFW::ErrorCode;

// A log record that nothing sends yet.
class ActionLog {
public:
    std::string actionType;
    std::string action;
    std::string data;
    std::int64_t time = 0;
};

}  // namespace BrenloSDK
