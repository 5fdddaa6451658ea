// Leaderboards and matching of Network.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/http/json_fields.h"
#include "server/Network.h"

namespace BrenloFW {
namespace {

// A callback may be empty, so every answer in this file goes through this test. It returns void,
// which lets a handler write return Call(...) to answer and leave in one step.
void Call(const ServerReplyCallback& callback, bool ok, const eng::Json& reply) {
    if (callback) callback(ok, reply);
}

// The answer rule shared by upload, page and match: 1 ok, -1 or no object Fail, other
// codes end the request silently.
ServerReplyCallback PlainRankHandler(ServerReplyCallback callback) {
    // The handler keeps its own copy of the callback, because it can run after the method that
    // built it has returned.
    return [callback](bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, Network::error_msg(ErrorCode::NoNetwork));
        if (reply.is_null()) return Call(callback, false, Network::error_msg(ErrorCode::Fail));
        // A missing code leaves the optional empty. That equals neither 1 nor -1, so such an
        // answer also ends without a callback.
        std::optional<std::int64_t> code = eng::JsonInt(reply, "code");
        if (code == 1) return Call(callback, true, reply);
        if (code == -1) return Call(callback, false, Network::error_msg(ErrorCode::Fail));
    };
}

}  // namespace

// Names a whole board in tempRankData, whatever page was asked for: type 3, country US and
// continent NA give "3cnUSctNA". History boards add "hist" to the same key.
std::string Network::RankKey(int pmType, const std::string& country, const std::string& continent) {
    return std::to_string(pmType) + "cn" + country + "ct" + continent;
}

// Names one page in the cache, so start and count are part of the key: type 3, start 0, count 100,
// US and NA give "3s0c100cnUSctNA". Pages of one board are cached apart but merge into one board
// under RankKey.
std::string Network::CacheKey(int pmType, int start, int count, const std::string& country, const std::string& continent) {
    return std::to_string(pmType) + "s" + std::to_string(start) + "c" + std::to_string(count) + "cn" + country + "ct" +
           continent;
}

void Network::UploadPM(int pmtype, std::int64_t ceng, std::int64_t endtime, const std::string& ext1,
                       const std::string& ext2, ServerReplyCallback callback, int pmlimit) {
    if (RefuseWithoutAreaSession(callback)) return;
    Request r;
    r.address = AreaAddress(ServerConfig::uploadpm);
    r.fields = {{"ceng", std::to_string(ceng)},
                {"continent", userdata.continent},
                {"country", userdata.country},
                {"end", std::to_string(endtime)},
                {"ext1", ext1},
                {"ext2", ext2},
                {"icon", std::to_string(userdata.icon)},
                {"iconk", std::to_string(userdata.iconk)},
                {"nickname", userdata.nickname},
                {"pmlimit", std::to_string(pmlimit)},
                {"pmtype", std::to_string(pmtype)},
                {"scode", userdata.scode},
                {"sid", userdata.uid}};
    r.retry = 5;
    r.sessionBound = true;
    Send(std::move(r), PlainRankHandler(std::move(callback)));
}

// The short forms fill the gaps with empty ext texts and a pmlimit of 0, then share the full
// version's request and answer rule.
void Network::UploadPM(int pmtype, std::int64_t ceng, std::int64_t endtime, ServerReplyCallback callback) {
    UploadPM(pmtype, ceng, endtime, "", "", std::move(callback), 0);
}

void Network::UploadPM(int pmtype, std::int64_t ceng, std::int64_t endtime, const std::string& ext1,
                       ServerReplyCallback callback) {
    UploadPM(pmtype, ceng, endtime, ext1, "", std::move(callback), 0);
}

void Network::GetPM(int pmtype, const std::string& country, const std::string& continent, ServerReplyCallback callback,
                    bool needsum, int count, int start) {
    if (RefuseWithoutAreaSession(callback)) return;
    Request r;
    r.address = AreaAddress(ServerConfig::getpm);
    r.fields = {{"continent", continent},
                {"count", std::to_string(count)},
                {"country", country},
                {"needsum", needsum ? "1" : "0"},
                {"nickname", userdata.nickname},
                {"pmtype", std::to_string(pmtype)},
                {"scode", userdata.scode},
                {"sid", userdata.uid},
                {"start", std::to_string(start)}};
    r.retry = 5;
    r.sessionBound = true;
    Send(std::move(r), PlainRankHandler(std::move(callback)));
}

void Network::GetPMHist(int pmtype, std::int64_t endtime, const std::string& country, const std::string& continent,
                        ServerReplyCallback callback, int count, int start) {
    if (RefuseWithoutAreaSession(callback)) return;
    Request r;
    r.address = AreaAddress(ServerConfig::getpmhist);
    r.fields = {{"continent", continent},
                {"count", std::to_string(count)},
                {"country", country},
                {"end", std::to_string(endtime)},
                {"nickname", userdata.nickname},
                {"pmtype", std::to_string(pmtype)},
                {"scode", userdata.scode},
                {"sid", userdata.uid},
                {"start", std::to_string(start)}};
    r.retry = 5;
    r.sessionBound = true;
    Send(std::move(r), [pmtype, country, continent, callback](Network& net, bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, error_msg(ErrorCode::NoNetwork));
        if (reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        std::optional<std::int64_t> code = eng::JsonInt(reply, "code");
        if (code == -1) {
            net.ClearTempRankDataHist(pmtype, country, continent, 0, 100);
            return Call(callback, false, error_msg(ErrorCode::Fail));
        }
        if (code == 1) {
            net.SaveTempRankData(RankKey(pmtype, country, continent) + "hist", reply);
            return Call(callback, true, reply);
        }
    });
}

void Network::GetMatch(int pmtype, int ceng, const std::string& country, const std::string& continent,
                       ServerReplyCallback callback, int count) {
    if (RefuseWithoutAreaSession(callback)) return;
    Request r;
    r.address = AreaAddress(ServerConfig::getmatch);
    r.fields = {{"ceng", std::to_string(ceng)},
                {"continent", continent},
                {"count", std::to_string(count)},
                {"country", country},
                {"nickname", userdata.nickname},
                {"pmtype", std::to_string(pmtype)},
                {"scode", userdata.scode},
                {"sid", userdata.uid}};
    r.retry = 5;
    r.sessionBound = true;
    Send(std::move(r), PlainRankHandler(std::move(callback)));
}

void Network::GetPMCache(std::int64_t refreshTime, int pmtype, const std::string& country, const std::string& continent,
                         ServerReplyCallback callback, bool needsum, int count, int start) {
    const std::string cacheKey = CacheKey(pmtype, start, count, country, continent);
    const std::string rankKey = RankKey(pmtype, country, continent);
    bool delivered = false;
    if (std::optional<eng::Json> cached = GetCacheData(cacheKey)) {
        SaveTempRankData(rankKey, *cached);
        delivered = true;
        // The cached page comes on the next frame like every other answer.
        eng::Json page = std::move(*cached);
        Later([callback, page] { Call(callback, true, page); });
        auto it = pmCacheTime.find(cacheKey);
        if (it != pmCacheTime.end() && std::llabs(GetCurTime() - it->second) < refreshTime) return;
    }
    // GetPM reports refusals and transport failures as ok false; read them back here.
    GetPM(
        pmtype, country, continent,
        [cacheKey, rankKey, delivered, callback](bool ok, const eng::Json& reply) {
            // GetPM drops the replies of an earlier session, so this one belongs to the current client.
            Network& net = instance;
            if (ok) {
                net.pmCacheTime[cacheKey] = GetCurTime();
                net.SaveCache(cacheKey, reply);
                if (delivered) return;  // the fresh page serves the next call
                net.SaveTempRankData(rankKey, reply);
                return Call(callback, true, reply);
            }
            if (eng::JsonInt(reply, "errorcode") == ErrorCode::Fail) {
                net.ClearCache(cacheKey);
                if (!delivered) Call(callback, false, error_msg(ErrorCode::Fail));
                return;
            }
            if (!delivered) Call(callback, false, error_msg(ErrorCode::NoNetwork));
        },
        needsum, count, start);
}

// Merges one answer into the board rather than replacing it, so pages fetched one after another
// build up a single list. The board entry is created even when the answer has no list, and from
// then on GetTempRankData returns a pointer instead of null.
void Network::SaveTempRankData(const std::string& key, const eng::Json& ret) {
    PMData& board = tempRankData[key];
    board.myRank.SetData(ret.is_object() && ret.contains("data") ? ret["data"] : eng::Json());
    if (!ret.is_object() || !ret.contains("list") || !ret["list"].is_array() || ret["list"].empty()) return;
    for (const eng::Json& row : ret["list"]) {
        if (!row.is_object()) continue;
        const std::string sid = eng::JsonText(row, "pm_sid");
        // Rows are matched by sid, so a player who appears again is updated in place and is never
        // listed twice.
        auto it = std::find_if(board.rankList.begin(), board.rankList.end(), [&](const PMRank& r) { return r.sid == sid; });
        if (it != board.rankList.end()) it->SetData(row);
        else board.rankList.emplace_back(row);
    }
    // Highest ceng first; the stable sort leaves ties in the order they already had. Scores 50,
    // 80, 80 become 80, 80, 50 with pm 1, 2, 3.
    std::stable_sort(board.rankList.begin(), board.rankList.end(),
                     [](const PMRank& a, const PMRank& b) { return a.ceng > b.ceng; });
    for (std::size_t i = 0; i < board.rankList.size(); ++i) {
        board.rankList[i].pm = static_cast<int>(i + 1);
        // The player's own place follows the list only when their sid is on it; otherwise
        // myRank.pm is left as it was.
        if (board.rankList[i].sid == board.myRank.sid) board.myRank.pm = board.rankList[i].pm;
    }
}

// The pointer leads straight into tempRankData, so do not keep it across ClearTempRankData, which
// erases the board. Null means nothing has been stored for this key.
PMData* Network::GetTempRankData(int pmType, const std::string& country, const std::string& continent) {
    auto it = tempRankData.find(RankKey(pmType, country, continent));
    return it == tempRankData.end() ? nullptr : &it->second;
}

PMData* Network::GetTempRankDataHist(int pmType, const std::string& country, const std::string& continent) {
    auto it = tempRankData.find(RankKey(pmType, country, continent) + "hist");
    return it == tempRankData.end() ? nullptr : &it->second;
}

// Drops the whole board but only the one cached page that matches start and count; other pages of
// the board stay cached. The result tells whether a board existed, not whether a page did.
bool Network::ClearTempRankData(int pmType, const std::string& country, const std::string& continent, int start, int count) {
    ClearCache(CacheKey(pmType, start, count, country, continent));
    return tempRankData.erase(RankKey(pmType, country, continent)) != 0;
}

bool Network::ClearTempRankDataHist(int pmType, const std::string& country, const std::string& continent, int start,
                                    int count) {
    ClearCache(CacheKey(pmType, start, count, country, continent));
    return tempRankData.erase(RankKey(pmType, country, continent) + "hist") != 0;
}

}  // namespace BrenloFW
