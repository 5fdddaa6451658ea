#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/http/signed_transport.h"
#include "platform/json/json.h"
#include "server/ActionLog.h"
#include "server/CloudSave.h"
#include "server/Config.h"
#include "server/PMData.h"

namespace BrenloFW {

class BnlFW;
struct Attempts;

using Form = eng::Form;
// Every request's callback: ok false with an error object ({"errorcode", "error"}) when the
// transport failed or the request was refused; ok true with the server's answer. A null
// reply means "no object".
using ServerReplyCallback = std::function<void(bool ok, const eng::Json& reply)>;
template <class T>
using ServerDataCallback = std::function<void(bool ok, const eng::Json& reply, std::optional<T> record)>;

// The game-server client: one instance for the run, Network::instance.
//
// - Every request is signed once and sent as a routine on the host object BnlFW; it ends
//   in at most one callback, on the main thread, never inside the call that started it.
//   Nothing throws to callers.
// - Codes a request does not name end it without a callback (the caller keeps waiting).
// - Addresses come from BnlFWSettings; area requests go to ServerConfig::cur_serverurl,
//   set by Login_Server.
class Network {
public:
    // The session record, filled step by step by the login chain and never cleared.
    class UserData {
    public:
        std::string sid;        // member session id, then the area's id
        std::string scode;      // area code of the account, then of the area logged in
        std::string username;
        std::string pwd;
        std::string kf;         // customer-service contact
        std::string country;
        std::string continent;  // the battle sets it to the theme before an upload
        std::string serip;      // area address from the area list
        std::string paramsip;   // "&sip=" + serip, appended to every area address
        std::string nickname;
        std::string uid;        // area code + the area's user id
        std::string secret;     // area session secret
        std::string savepwd;
        int savever = 0;
        int icon = 0;
        int iconk = 0;
        std::string channel;

        bool operator==(const UserData&) const = default;
        friend void to_json(eng::Json& j, const UserData& d);
        friend void from_json(const eng::Json& j, UserData& d);
    };

    class GameInitState {
    public:
        bool options1 = false;
        bool needUpdate = false;
        std::string storeid;
        int updatelevel = 0;
    };

    // A purchase order registered with the order host.
    class Order {
    public:
        std::string sdk = "2";
        std::string scode = "scode";
        std::string username = "username";
        std::int64_t setup = 0;
        std::string channel = "channel";
        std::string version = "1.0.0";
        std::string order = "订单号";
        std::string openid;
        std::string libaoid = "0";
        std::string proid;

        // The ten values in this order joined by "||".
        std::string ToString() const;
    };

    // One file of an update list. `md5`, when the list gives one, is checked before the
    // file is used.
    class UpdateList {
    public:
        int ver = 0;
        std::string abname;
        std::string md5;
    };

    class DownloadData {
    public:
        int index = 0;  // 1-based number of the file in progress
        int FileCount = 0;
        std::string ABName;
        std::int64_t Downloaded = 0;
        std::int64_t Total = 0;
    };

    using GameInitCallback = std::function<void(const GameInitState&)>;
    using VersionCallback = std::function<void(bool ok, int state)>;
    using UpdateListCallback = std::function<void(bool ok, const std::vector<UpdateList>& list)>;
    using DownloadCallback = std::function<void(const DownloadData&)>;

    static Network instance;
    static inline eng::Ref<BnlFW> _bnlfw;
    // A fresh client (empty session, caches in memory forgotten); tests and a new account.
    static void ResetInstance();

    Network();

    // [Session tokens]
    // - A session begins with a fresh client, each member login (Login) and each area login
    //   (Login_Server), at the call.
    // - A reply that arrives after its session has ended writes nothing: its caller hears
    //   (false, NoNetwork) instead. Requests that do not touch the session (game init, logs,
    //   orders, the server clock, mail...) only end with the client.
    // - Without an area login in the current session, board, matching, upload and nickname
    //   requests fail at once: (false, NoNetwork) on the next frame, nothing sent.
    std::uint64_t Session() const { return session_; }
    bool HasAreaSession() const { return areaSession_; }

    // [Retries] A request with retry count R is tried up to 2^R times. After a failed
    // attempt (which itself waits timeoutSeconds before it counts as failed) the next one
    // waits a further 1 s, doubling up to 60 s, so a server that is down sees at most a
    // few requests a minute from each request.
    static constexpr float kFirstRetryWait = 1.0f;
    static constexpr float kMaxRetryWait = 60.0f;
    static float RetryWait(std::uint64_t failures);  // the wait after `failures` failed attempts

    // [Transport] -------------------------------------------------------------------
    bool Pause = false;           // running downloads stop at their next frame
    bool IsPauseRequest = false;  // new POSTs wait while set
    std::int64_t cursertime = 0;  // server clock, Unix seconds; BnlFW advances it

    static std::int64_t GetCurTime();  // Unix seconds of the device clock
    static std::string md5(std::string_view text);
    // A Form keeps its keys sorted, so there is nothing to do; kept for callers' symmetry.
    static void DictionarySort(Form& form) {}
    std::string Form_to_Http(const Form& form, const std::set<std::string>& filter = {}) const;
    // The answer check: the object of a framed answer, or nullopt.
    std::optional<eng::Json> CheckResult(std::string_view text, std::int64_t time, bool needUrlDecode = false) const;
    void Post(const std::string& url, std::int64_t time, int retry, const Form& form, ServerReplyCallback callback);
    void Post(const std::string& url, std::int64_t time, int retry, const Form& form, const std::string& cachekey,
              ServerReplyCallback callback);
    void Post(const std::string& url, std::int64_t time, const Form& form, ServerReplyCallback callback);
    void Post(const std::string& url, const Form& form, const std::string& cachekey, ServerReplyCallback callback);
    void Post(const std::string& url, const Form& form, eng::TextCallback textCallback);
    static eng::Json error_msg(int code, const std::string& msg = "");
    int Timeout() const;

    // [Answer cache] files named by key in the persistent data folder.
    std::optional<eng::Json> GetCacheData(const std::string& key) const;
    std::int64_t GetCacheTime(const std::string& key) const;
    bool SaveCache(const std::string& key, const eng::Json& object) const;
    bool SaveCache(const std::string& key, const std::string& text, bool needEncode = true) const;
    void ClearCache(const std::string& key) const;

    // Resumable download of `url` into `filePath`; callBack(bytes on disk, total).
    void DownloadFile(const std::string& url, const std::string& filePath, eng::ProgressCallback callBack);

    // [Host object] made on first use in the current engine; nullptr without an engine.
    BnlFW* GetBnlFW();
    BnlFW* FW() { return GetBnlFW(); }
    // Start-up hook, once after the first scene has loaded: the host object, then GameInit.
    static void onAfterSceneLoad();
    // Uploads one log text to the log endpoint; the answer is dropped. `whenDone` runs
    // when the upload has ended either way.
    void SendErrorLog(const std::string& log, std::function<void()> whenDone = nullptr);

    // [Session, login chain, game init, cloud save, orders] ---------------------------
    std::string token;
    UserData userdata;
    std::optional<eng::Json> server_list;
    std::int64_t day_end = 0, day_end_last = 0, week_end = 0, week_end_last = 0, month_end = 0;
    bool needUpdate = false;
    std::string storeid;
    int updatelevel = 0;
    std::optional<GameInitState> gameInitState;
    GameInitCallback gameInitCallback;

    void GameInit();
    // At once when the game-init answer was handled; else this becomes the one waiting callback.
    void GetGameInitState(GameInitCallback callback);
    void JumpToUpdate();
    static std::string GetLocale();

    // Login with an empty pwd logs and sends nothing. Code -1 (no such account) reaches the
    // caller with ok true and leaves the session as it was.
    void Login(const std::string& uname, const std::string& pwd, ServerReplyCallback callback);
    void Register(const std::string& uname, const std::string& pwd, ServerReplyCallback callback);
    void GetServerList(ServerReplyCallback callback);
    // An empty scode means userdata.scode. Sets the area base first, even when it then fails.
    void Login_Server(const std::string& scode, ServerReplyCallback callback);
    void SetNickname(const std::string& nickname, ServerReplyCallback callback);
    // Adds isDayReset, isWeekReset and, when the answer has "mend", isMonthReset.
    void GetServerTime(ServerReplyCallback callback);

    // Uploads any record as the cloud save; raises userdata.savever before sending.
    // Without an area login it logs and does nothing.
    template <class T>
    void SaveData(const T& record, ServerReplyCallback callback, const Form& otherParam = {}) {
        // The version goes up before the record is written: the session record itself
        // travels with its new version.
        if (!BeginSave()) return;
        SaveDataEntry(CloudRecord<T>::ToJson(record), std::move(callback), otherParam);
    }
    // (true, answer, record) for a save; (true, null, none) when the area holds none yet.
    template <class T>
    void LoadData(ServerDataCallback<T> callback) {
        LoadDataEntry([callback](bool ok, const eng::Json& reply, const std::optional<eng::Json>& entry) {
            if (!callback) return;
            if (!entry) {
                callback(ok, reply, std::nullopt);
                return;
            }
            std::optional<T> record = CloudRecord<T>::FromJson(*entry);
            if (!record) {
                callback(false, error_msg(ErrorCode::Fail), std::nullopt);
                return;
            }
            callback(true, reply, std::move(record));
        });
    }
    void NewPayOrder(const Order& order, ServerReplyCallback callback);

    // [Leaderboards and matching] -----------------------------------------------------
    std::map<std::string, PMData> tempRankData;       // merged boards by rank key
    std::map<std::string, std::int64_t> pmCacheTime;  // last fresh page per cache key

    void UploadPM(int pmtype, std::int64_t ceng, std::int64_t endtime, const std::string& ext1, const std::string& ext2,
                  ServerReplyCallback callback, int pmlimit = 0);
    void UploadPM(int pmtype, std::int64_t ceng, std::int64_t endtime, ServerReplyCallback callback);
    void UploadPM(int pmtype, std::int64_t ceng, std::int64_t endtime, const std::string& ext1,
                  ServerReplyCallback callback);
    void GetPM(int pmtype, const std::string& country, const std::string& continent, ServerReplyCallback callback,
               bool needsum = false, int count = 100, int start = 0);
    void GetPMHist(int pmtype, std::int64_t endtime, const std::string& country, const std::string& continent,
                   ServerReplyCallback callback, int count = 100, int start = 0);
    void GetMatch(int pmtype, int ceng, const std::string& country, const std::string& continent,
                  ServerReplyCallback callback, int count = 10);
    // The cached page when there is one (on the next frame), then a refresh when the cache
    // is older than refreshTime seconds, which only rewrites the file; without a cached page
    // the fresh one is handed on. At most one callback either way.
    void GetPMCache(std::int64_t refreshTime, int pmtype, const std::string& country, const std::string& continent,
                    ServerReplyCallback callback, bool needsum = false, int count = 100, int start = 0);
    void SaveTempRankData(const std::string& key, const eng::Json& ret);
    PMData* GetTempRankData(int pmType, const std::string& country, const std::string& continent);
    PMData* GetTempRankDataHist(int pmType, const std::string& country, const std::string& continent);
    bool ClearTempRankData(int pmType, const std::string& country = "", const std::string& continent = "",
                           int start = 0, int count = 100);
    bool ClearTempRankDataHist(int pmType, const std::string& country = "", const std::string& continent = "",
                               int start = 0, int count = 100);
    static std::string RankKey(int pmType, const std::string& country, const std::string& continent);
    static std::string CacheKey(int pmType, int start, int count, const std::string& country,
                                const std::string& continent);

    // [Other requests, level data] ----------------------------------------------------
    eng::Json verlist = eng::Json::array();
    std::map<std::string, eng::Json> dicLevelData;  // level windows by mode
    std::int64_t lastGetLevelTime = 0;
    std::int64_t lastGetLevelCacheTime = 0;

    void LibaoCard(const std::string& card_code, ServerReplyCallback callback);
    void GetMail(const std::string& lastid, ServerReplyCallback callback);
    void GetMail(const std::string& lastid, const std::string& language, ServerReplyCallback callback);
    void GetNotice(const std::string& lastid, ServerReplyCallback callback);
    void GetNotice(const std::string& lastid, const std::string& language, ServerReplyCallback callback);
    void Feedback(const std::string& adid, const std::string& msg, ServerReplyCallback callback);
    void Feedback(const std::string& adid, const std::string& msg, const std::string& mail, ServerReplyCallback callback);
    // Without an area login: (false, null) on the next frame, nothing sent.
    void UploadLog(const std::vector<ActionLog>& listLog, ServerReplyCallback callback);
    void CheckVersion(const std::string& level, VersionCallback callback);
    void GetHuodong(const std::string& last, ServerReplyCallback callback);
    void GetExcel(const std::string& code, ServerReplyCallback callback);
    void CheckUpdate(const std::string& code, UpdateListCallback callback);
    // Downloads the missing files of the list one after the other, from `index` on.
    void DownloadUpdate(const std::vector<UpdateList>& list, DownloadCallback callback, int index = 0);
    void GetLevelData(const std::string& code, std::int64_t cacheTime, ServerReplyCallback callback);
    void GetLevelConfig(ServerReplyCallback callback);
    void GetLevelConfig(const std::string& mode, int startNum, int limit, int group = 0,
                        ServerReplyCallback callback = nullptr);
    const eng::Json* GetLevelByNum(const std::string& mode, int num) const;
    void SaveLevel(const std::string& levelid, const std::string& leveldata, const Form& otherData,
                   ServerReplyCallback callback);
    void LoadLevel(const std::string& levelid, ServerReplyCallback callback);
    static void RateToOther(const std::string& appPkg, const std::string& marketPkg);
    static void JumpToAppStore();

    // The platform code sent as "pid" (11 on Android) and the platform's name.
    static int PlatformCode();
    static std::string PlatformName();

private:
    struct Request {
        std::string address;
        Form fields;                 // signed and sent in the query
        Form signedBody;             // signed, sent in the POST body only
        Form unsignedBody;           // sent in the POST body, not signed
        int retry = 0;
        std::string cachekey;        // non-empty: the answer cache path, time "0"
        bool sessionBound = false;   // its reply is dropped once the session has ended
    };
    // Handlers get the client that is current when the reply arrives, never a captured one.
    using Handler = std::function<void(Network& net, bool ok, const eng::Json& reply)>;
    void Send(Request request, Handler handler);
    void Send(Request request, ServerReplyCallback handler);
    void Attempt(std::shared_ptr<Attempts> attempts);
    // A new session: what is in flight for the old one is dropped on arrival.
    void BeginSession();
    // True (and the refusal queued) when there is no area login in this session.
    bool RefuseWithoutAreaSession(const ServerReplyCallback& callback);
    std::string AreaAddress(const char* path) const;
    std::int64_t RequestTime() const;
    // Calls back on the next frame: refusals decided before sending.
    void Later(std::function<void()> action) const;

    bool BeginSave();
    void SaveDataEntry(const eng::Json& entry, ServerReplyCallback callback, const Form& otherParam);
    using EntryCallback = std::function<void(bool ok, const eng::Json& reply, const std::optional<eng::Json>& entry)>;
    void LoadDataEntry(EntryCallback callback);
    void DownloadOne(std::vector<UpdateList> list, DownloadCallback callback, int position);

    eng::SignedTransport transport_;
    std::uint64_t client_ = 0;   // this client object, among all made in the run
    std::uint64_t session_ = 0;
    bool areaSession_ = false;
    bool warnedNoAreaSession_ = false;
    std::set<std::string> repeatsLogged_;  // addresses whose repeats were logged since the last answer
};

}  // namespace BrenloFW
