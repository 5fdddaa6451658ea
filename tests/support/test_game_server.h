#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace testsupport {

// A stand-in for the publisher's servers on 127.0.0.1 (an ephemeral port), for tests only.
// One listener plays every host; the host name tells them apart:
//   api.game.localhost:P     clock, logs, mail, levels, gift codes
//   member.game.localhost:P  accounts, area list, tables, activities
//   sN.game.localhost:P      area servers: area login, cloud save, nickname, leaderboards
//   game.localhost:P         orders and static files (/uploadfiles/<app id>/<name>)
//   sdk.game.localhost:P     the publisher's SDK host (game init, level data)
//   webapi.localhost:P       the SDK's own web API (signed with the SDK key)
// Every name under "localhost" resolves to the loopback interface, so nothing leaves the
// machine. Requests are answered as body "|&&|" MD5(body + time + key).
//
// Actions are named by the request's "act" value ("login", "reg", "serlist2", "save4"...),
// except the area login, "arealogin"; requests without one are "date", "cfgdate" and
// "file" (static downloads).
// All members are thread-safe: handlers run on the server's own threads.
class TestGameServer {
public:
    struct Fault {
        enum class Kind { Drop, Delay, BadDigest, Http500, Refuse, SignedBody, Oversized, Redirect };
        Kind kind = Kind::Drop;
        int times = 1;          // how many matching requests it takes; -1 = every one
        int delayMillis = 0;    // Delay: wait this long, then answer normally
        int code = 0;           // Refuse: the answer's code
        eng::Json extra;        // Refuse: further answer fields
        std::int64_t dropAfterBytes = 0;  // Drop of a "file": cut the body after this many bytes
        std::string text;                 // SignedBody: the answer's body; Redirect: the target
        std::int64_t bytes = 0;           // Oversized: body length
        bool announced = false;           // Oversized: with a Content-Length (else chunked)

        static Fault Drop(int times = 1) { return Make(Kind::Drop, times); }
        static Fault CutFile(std::int64_t afterBytes) {
            Fault f = Make(Kind::Drop, 1);
            f.dropAfterBytes = afterBytes;
            return f;
        }
        static Fault Delay(int millis, int times = 1) {
            Fault f = Make(Kind::Delay, times);
            f.delayMillis = millis;
            return f;
        }
        static Fault BadDigest(int times = 1) { return Make(Kind::BadDigest, times); }
        static Fault Http500(int times = 1) { return Make(Kind::Http500, times); }
        // This text as the answer's body, framed with a valid digest.
        static Fault SignedBody(std::string body) {
            Fault f = Make(Kind::SignedBody, 1);
            f.text = std::move(body);
            return f;
        }
        // A body of `bytes` filler bytes, streamed as the client reads.
        static Fault Oversized(std::int64_t bytes, bool announced) {
            Fault f = Make(Kind::Oversized, 1);
            f.bytes = bytes;
            f.announced = announced;
            return f;
        }
        // "307 Temporary Redirect" to `location`.
        static Fault Redirect(std::string location) {
            Fault f = Make(Kind::Redirect, 1);
            f.text = std::move(location);
            return f;
        }
        static Fault Refuse(int code, eng::Json extra = eng::Json::object(), int times = 1) {
            Fault f = Make(Kind::Refuse, times);
            f.code = code;
            f.extra = std::move(extra);
            return f;
        }

    private:
        static Fault Make(Kind kind, int times) {
            Fault f;
            f.kind = kind;
            f.times = times;
            return f;
        }
    };

    struct Seen {
        std::string method;  // "POST", "HEAD", "GET"
        std::string host;    // first label: "api", "member", "s4", "sdk", "webapi", "" (order/static)
        std::string path;    // "/user.html"
        std::string action;
        std::map<std::string, std::string> query;  // decoded, "act" and "sign" included
        std::map<std::string, std::string> body;   // decoded form body
        std::string range;                         // the Range header, if any
        bool signOk = false;
    };

    TestGameServer(std::string signKey, std::string sdkKey, std::string appId);
    ~TestGameServer();
    TestGameServer(const TestGameServer&) = delete;
    TestGameServer& operator=(const TestGameServer&) = delete;

    bool Start();
    void Stop();
    int port() const;
    // Settings for the clients: server name "game", this domain, and the other bases.
    std::string domain() const;          // "localhost:<port>"
    std::string sdkAddress() const;      // "http://sdk.game.localhost:<port>/"
    std::string webApiAddress() const;   // "http://webapi.localhost:<port>/"

    // [Faults] The first fault of an action with times left takes each matching request.
    void AddFault(const std::string& action, Fault fault);
    void ClearFaults();

    // [State]
    void AddAccount(const std::string& name, const std::string& pwd);
    bool HasAccount(const std::string& name) const;
    void SetClock(std::int64_t systime, std::int64_t dend, std::int64_t wend, std::optional<std::int64_t> mend);
    // Served at /uploadfiles/<app id>/<name>, honouring Range.
    void PutFile(const std::string& name, std::string bytes);
    // A file whose HEAD claims headLength bytes while its GET streams bodyLength filler
    // bytes with status 200, whatever the range.
    void PutGeneratedFile(const std::string& name, std::int64_t headLength, std::int64_t bodyLength);
    // HEAD and GET of the file answer "302 Found" to `location`.
    void PutFileRedirect(const std::string& name, const std::string& location);
    std::int64_t FillerBytesSent() const;  // by Oversized faults and generated files
    // A fixed answer for an action without its own logic (game init, tables, levels...).
    void SetAnswer(const std::string& action, eng::Json answer);
    // The cloud save held for an account (the blob as uploaded), if any.
    std::optional<std::string> SavedBlob(const std::string& account) const;
    void PutSave(const std::string& account, const std::string& blob, int version);
    // A row on a game-server board, as a client upload would leave it.
    void PutRow(int pmtype, const std::string& sid, std::int64_t ceng, const std::string& nickname);
    // A full upload of another player: `fields` as the upload's query ("sid", "ceng",
    // "nickname", "icon", "ext1", "ext2", "continent"...).
    void PutUpload(int pmtype, std::map<std::string, std::string> fields);
    std::vector<std::string> ErrorLogs() const;  // "log" texts received

    // [What came in]
    std::vector<Seen> Requests() const;
    int Count(const std::string& action) const;
    std::optional<Seen> Last(const std::string& action) const;
    void ClearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
