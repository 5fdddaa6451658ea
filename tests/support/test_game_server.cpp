/*
 * Plays the game's backend for tests: an HTTP server on a loopback port that answers requests from
 * state held in memory. Each request is recorded, may take one scripted fault, and then gets
 * either file bytes or a JSON answer with an MD5 digest behind it. The first label of the Host
 * header chooses the role played, and thereby the signing key and the set of answers. Request
 * handlers run on the HTTP library's threads while the test calls the public methods, so both
 * sides share the state under one mutex. Start must succeed before a port or address is of use,
 * and Stop wakes delayed handlers before it joins the server thread.
 */
#include "tests/support/test_game_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/crypto/md5.h"
#include "platform/crypto/url_escape.h"

namespace testsupport {
namespace {

// Splits before it unescapes, so an escaped & or = stays inside its value. "a=1&b&a=2" gives a="2"
// and b="": the last duplicate wins and a key without = gets an empty value. The <= lets a
// trailing & end in one last empty pair, which is skipped.
std::map<std::string, std::string> ParseForm(std::string_view text) {
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t amp = text.find('&', start);
        std::string_view pair = text.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            std::string key = eng::UrlUnescape(pair.substr(0, eq));
            std::string value = eq == std::string_view::npos ? "" : eng::UrlUnescape(pair.substr(eq + 1));
            out[key] = value;
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return out;
}

// A missing key and an empty value look the same to callers, which the checks for an empty sid,
// sip or mname build on.
std::string Str(const std::map<std::string, std::string>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second;
}

// Missing or non-numeric text counts as 0, so an absent start, count or pmtype needs no check of
// its own.
std::int64_t Num(const std::map<std::string, std::string>& m, const std::string& key) {
    return std::atoll(Str(m, key).c_str());
}

// Kept under the login name. The login compares pwd, load3 and save4 compare secret, and savePwd
// is only handed back by load3. An unset blob means nothing was saved yet, which differs from a
// saved empty string.
struct Account {
    std::string pwd;
    std::string uid;
    std::string secret;
    std::string nickname;
    std::string savePwd;
    std::optional<std::string> blob;
    int saveVersion = 0;
};

}  // namespace

struct TestGameServer::Impl {
    std::string signKey, sdkKey, appId;
    httplib::Server server;
    std::thread thread;
    int port = 0;

    // Guards the request log and the scripted state below, and the stopped flag. The keys and
    // appId above are set in the constructor, before the server thread exists, and are read
    // without it.
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::map<std::string, std::vector<Fault>> faults;
    std::map<std::string, Account> accounts;
    std::map<std::string, std::string> files;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> generated;  // head, body lengths
    std::map<std::string, std::string> fileRedirects;
    // Shared ownership because content providers run after the handler has returned; atomic
    // because they add to it without the mutex.
    std::shared_ptr<std::atomic<std::int64_t>> fillerSent = std::make_shared<std::atomic<std::int64_t>>(0);
    std::map<std::string, eng::Json> answers;
    // One row for each sid within a kind, so a second upload by the same player replaces the
    // first.
    std::map<int, std::map<std::string, eng::Json>> boards;     // game server, by kind then sid
    std::map<int, std::map<std::string, eng::Json>> sdkBoards;  // web API
    std::vector<std::string> orders;
    std::vector<std::string> errorLogs;
    std::vector<Seen> seen;
    std::int64_t systime = 1700000000, dend = 1700006400, wend = 1700300000;
    std::optional<std::int64_t> mend = 1701000000;
    int nextUid = 1001;

    // Takes the first fault for the action that still has uses. A positive times counts down, 0 is
    // spent and skipped, and a negative one never runs out. With a fault of times 1 followed by
    // one of times -1, the first request gets the former and all later ones the latter.
    std::optional<Fault> TakeFault(const std::string& action) {
        std::lock_guard lock(mutex);
        auto it = faults.find(action);
        if (it == faults.end()) return std::nullopt;
        for (Fault& f : it->second) {
            if (f.times == 0) continue;
            if (f.times > 0) --f.times;
            return f;
        }
        return std::nullopt;
    }

    // The wait releases the mutex, so other requests are served during a delay. The predicate ends
    // it at once when Stop has already set the flag, and ignores spurious wake-ups.
    void Sleep(int millis) {
        std::unique_lock lock(mutex);
        stopping.wait_for(lock, std::chrono::milliseconds(millis), [this] { return stopped; });
    }

    // Joins the unescaped values in key order, without names or separators, and appends the key.
    // For act=login, mname=bob, pass=pw, time=5 the text is "bobpw5" plus the key. The result is
    // only recorded in Seen; a badly signed request is still answered.
    static bool SignOk(const Seen& s, const std::string& key) {
        std::map<std::string, std::string> signedFields = s.query;
        signedFields.erase("act");
        signedFields.erase("sign");
        signedFields.erase("sip");
        // The save travels in the POST body yet is part of the signature. Putting it in the map
        // gives it its sorted place, ahead of gamedata_savever, rather than the end of the text.
        if (s.action == "save4" && s.body.count("gamedata_data")) signedFields["gamedata_data"] = s.body.at("gamedata_data");
        std::string text;
        for (const auto& [k, v] : signedFields) text += v;
        return eng::Md5Hex(text + key) == Str(s.query, "sign");
    }

    // Gives the name under which faults, preset answers and recorded requests are looked up. An
    // area login also carries act=login, so it must be told apart by its path before the plain act
    // is returned. Paths without an act and without a name here stand for themselves.
    static std::string ActionOf(const std::string& path, const std::map<std::string, std::string>& query) {
        std::string act = Str(query, "act");
        if (path == "/server.html" && act == "login") return "arealogin";
        if (!act.empty()) return act;
        if (path.rfind("/uploadfiles/", 0) == 0) return "file";
        if (path == "/api/date.php") return "date";
        if (path == "/api/cfgdate.php") return "cfgdate";
        return path;
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        Seen s;
        s.method = req.method;
        std::string host = req.get_header_value("Host");
        // Cuts the port, then keeps the first label: "s4.game.localhost:5000" becomes "s4". The
        // bare game host is mapped to an empty string, since its first label would otherwise be
        // "game".
        std::string name = host.substr(0, host.find(':'));
        if (name == "webapi.localhost") s.host = "webapi";
        else if (name == "game.localhost") s.host = "";
        else s.host = name.substr(0, name.find('.'));
        s.path = req.path;
        // Parses the raw target with ParseForm, so that query and body fields are decoded by the
        // same rules.
        std::size_t q = req.target.find('?');
        if (q != std::string::npos) s.query = ParseForm(std::string_view(req.target).substr(q + 1));
        if (req.method == "POST") s.body = ParseForm(req.body);
        s.range = req.get_header_value("Range");
        s.action = ActionOf(s.path, s.query);
        // The same key checks the request and signs the reply.
        const std::string& key = s.host == "webapi" ? sdkKey : signKey;
        s.signOk = SignOk(s, key);
        {
            // Recorded before a fault can act, so requests that were delayed, refused or dropped
            // show up in the counts too.
            std::lock_guard lock(mutex);
            seen.push_back(s);
        }

        // A download's HEAD never takes a fault: faults aim at the transfer itself.
        std::optional<Fault> fault = s.action == "file" && s.method == "HEAD" ? std::nullopt : TakeFault(s.action);
        // A delay only postpones: once cleared, the request goes on to its normal answer. A
        // request takes one fault at most, so a delay does not combine with another kind.
        if (fault && fault->kind == Fault::Kind::Delay) {
            Sleep(fault->delayMillis);
            fault.reset();
        }
        // Files go out without a digest. ServeFile heeds only Http500 and Drop; another kind
        // reaching it is used up without effect.
        if (s.action == "file") return ServeFile(s, fault, res);
        if (fault && fault->kind == Fault::Kind::Http500) {
            res.status = 500;
            res.set_content("internal error", "text/plain");
            return;
        }
        if (fault && fault->kind == Fault::Kind::Drop) {
            // Headers promise a body that never comes: the client sees a cut transfer.
            res.set_content_provider(64, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (fault && fault->kind == Fault::Kind::Redirect) {
            // Status 307 obliges the client to repeat the same method and body at the new place.
            res.status = 307;
            res.set_header("Location", fault->text);
            return;
        }
        if (fault && fault->kind == Fault::Kind::Oversized) return Filler(res, fault->bytes, fault->announced);
        eng::Json answer;
        // Answer is not called, so a refused reg creates no account and a refused save4 stores
        // nothing. The code is set last and wins over one in extra; the reply is still signed
        // correctly.
        if (fault && fault->kind == Fault::Kind::Refuse) {
            answer = fault->extra.is_object() ? fault->extra : eng::Json::object();
            answer["code"] = fault->code;
        } else {
            answer = Answer(s);
        }
        // With SignedBody the request still takes its full effect in Answer; only the text is
        // swapped, and the digest below matches the swapped text.
        std::string body = fault && fault->kind == Fault::Kind::SignedBody ? fault->text : answer.dump();
        std::string time = Str(s.query, "time");
        // The digest covers the body, the time sent in the request, and the key, so a reply fits
        // only a request with the same time value. For {"code":1} and time=5 the hashed text is
        // {"code":1}5 followed by the key.
        std::string digest = eng::Md5Hex(body + time + key);
        if (fault && fault->kind == Fault::Kind::BadDigest) digest = eng::Md5Hex(body + "wrong");
        res.status = 200;
        res.set_content(body + "|&&|" + digest, "text/plain");
    }

    // `bytes` filler bytes ('x'), in pieces, stopping when the client hangs up.
    void Filler(httplib::Response& res, std::int64_t bytes, bool announced) {
        // The count lives on the heap because the library calls the provider repeatedly after
        // Filler has returned. Chunked, 100000 bytes go out as 65536, then 34464, and the next
        // call ends the body.
        auto sent = std::make_shared<std::int64_t>(0);
        auto counter = fillerSent;
        auto provide = [bytes, sent, counter](size_t, httplib::DataSink& sink) {
            static const std::string piece(65536, 'x');
            if (*sent >= bytes) {
                sink.done();
                return true;
            }
            const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(piece.size()), bytes - *sent);
            // A failed write means the client is gone; returning false ends the transfer, and the
            // piece is not counted in fillerSent.
            if (!sink.write(piece.data(), static_cast<size_t>(n))) return false;
            *sent += n;
            *counter += n;
            return true;
        };
        // Announced, the size stands in Content-Length and a client can refuse it from the
        // headers. Chunked, it can learn the size only by counting what arrives.
        if (announced) {
            res.set_content_provider(static_cast<size_t>(bytes), "text/plain",
                                     [provide](size_t offset, size_t, httplib::DataSink& sink) { return provide(offset, sink); });
        } else {
            res.set_chunked_content_provider("text/plain", provide);
        }
    }

    // Looks for a redirect first, then a generated file, then a stored one, and answers 404 when
    // none matches. Faults are looked at only for stored files.
    void ServeFile(const Seen& s, const std::optional<Fault>& fault, httplib::Response& res) {
        std::string prefix = "/uploadfiles/" + appId + "/";
        std::string bytes;
        {
            std::lock_guard lock(mutex);
            const std::string name = s.path.rfind(prefix, 0) == 0 ? s.path.substr(prefix.size()) : std::string();
            if (auto r = fileRedirects.find(name); r != fileRedirects.end()) {
                res.status = 302;
                res.set_header("Location", r->second);
                return;
            }
            if (auto g = generated.find(name); g != generated.end()) {
                if (s.method == "HEAD") {
                    res.status = 200;
                    res.set_header("Content-Length", std::to_string(g->second.first));
                    return;
                }
                // Filler merely installs the provider here; the bytes flow after the mutex has
                // been released.
                return Filler(res, g->second.second, false);
            }
            auto it = s.path.rfind(prefix, 0) == 0 ? files.find(s.path.substr(prefix.size())) : files.end();
            if (it == files.end()) {
                res.status = 404;
                return;
            }
            // Copied under the mutex, so a later PutFile of the same name does not disturb a
            // transfer already running.
            bytes = it->second;
        }
        if (fault && fault->kind == Fault::Kind::Http500) {
            res.status = 500;
            return;
        }
        // -1 means no cut; 0 breaks the transfer before its first body byte.
        std::int64_t cut = fault && fault->kind == Fault::Kind::Drop ? fault->dropAfterBytes : -1;
        auto data = std::make_shared<std::string>(std::move(bytes));
        // Counts what this response has sent, not the position in the file. A resumed request from
        // offset 5000 with a cut at 1000 therefore breaks at file offset 6000.
        auto sent = std::make_shared<std::int64_t>(0);
        // The library applies a Range header itself and asks for the offsets it needs.
        res.set_content_provider(data->size(), "application/octet-stream",
                                 [data, sent, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                                     size_t n = length;
                                     if (cut >= 0) {
                                         // With a cut at 5000 the calls send 4096 and then 904
                                         // bytes, and the third returns false, which breaks the
                                         // connection short of the promised length.
                                         if (*sent >= cut) return false;
                                         n = std::min<size_t>(n, static_cast<size_t>(cut - *sent));
                                     }
                                     n = std::min<size_t>(n, 4096);
                                     sink.write(data->data() + offset, n);
                                     *sent += static_cast<std::int64_t>(n);
                                     return true;
                                 });
    }

    eng::Json Ok() { return eng::Json{{"code", 1}}; }

    // Holds the mutex for the whole answer. The helpers it calls rely on that and must not lock it
    // again, as std::mutex is not recursive. The order of the checks matters: preset answers come
    // first, then the web API, then the shared actions, then the area servers.
    eng::Json Answer(const Seen& s) {
        std::lock_guard lock(mutex);
        const auto& q = s.query;
        const std::string& a = s.action;
        // Matched by action alone, whatever the host. The normal handling is skipped, so a preset
        // reg answer creates no account.
        if (auto it = answers.find(a); it != answers.end()) return it->second;
        if (s.host == "webapi") return WebApiAnswer(s);
        if (a == "login") {
            auto it = accounts.find(Str(q, "mname"));
            // An unknown name gives -1, which ServerFixture::LogIn takes as its cue to register; a
            // wrong password gives -3.
            if (it == accounts.end()) return {{"code", -1}};
            if (it->second.pwd != Str(q, "pass")) return {{"code", -3}};
            return {{"code", 1}, {"t", "token-" + it->first}, {"sid", "member-sid"}, {"scode", "s4"},
                    {"country", "US"}, {"continent", "NA"}};
        }
        if (a == "reg") {
            std::string name = Str(q, "mname");
            if (name.empty()) return {{"code", -1}};
            // A taken name is refused before NewAccount, which would overwrite the existing
            // password and secret.
            if (accounts.count(name)) return {{"code", -2}};
            NewAccount(name, Str(q, "pass"));
            return {{"code", 1}, {"t", "token-" + name}, {"country", "US"}, {"continent", "NA"}};
        }
        if (a == "serlist2")
            return {{"code", 1},
                    {"list", eng::Json::array({{{"code", "s1"}, {"ip", "10.0.0.1"}, {"id", "1"}},
                                               {{"code", "s4"}, {"ip", "10.0.0.4"}, {"id", "4"}}})}};
        if (a == "date") return Clock();
        // Hosts such as s4 are area servers. "sdk" also begins with an s and is excluded, so that
        // it reaches the actions below.
        if (s.host.size() >= 2 && s.host[0] == 's' && s.host != "sdk") return AreaAnswer(s);
        if (a == "add") {
            std::string ext = Str(q, "ext");
            // Each ext is accepted once; a repeat gets -1 and is not stored again.
            if (std::find(orders.begin(), orders.end(), ext) != orders.end()) return {{"code", -1}};
            orders.push_back(ext);
            return Ok();
        }
        if (a == "log") {
            errorLogs.push_back(Str(q, "log"));
            return Ok();
        }
        if (a == "init") return {{"code", 1}, {"update", 0}};
        if (a == "use3") return {{"code", 1}, {"cid", Str(q, "cid")}};
        return Ok();
    }

    // The caller holds the mutex. The first account gets uid 1001, "secret-1001" and "Player1001".
    // For an existing name the credentials and nickname are replaced, while its blob and
    // saveVersion stay.
    void NewAccount(const std::string& name, const std::string& pwd) {
        Account& acc = accounts[name];
        acc.pwd = pwd;
        acc.uid = std::to_string(nextUid++);
        acc.secret = "secret-" + acc.uid;
        acc.nickname = "Player" + acc.uid;
        acc.savePwd = "savepwd-" + acc.uid;
    }

    eng::Json Clock() {
        eng::Json j = {{"systime", systime}, {"dend", dend}, {"wend", wend}};
        // Without a value the field is left out altogether, not sent as null.
        if (mend) j["mend"] = *mend;
        return j;
    }

    eng::Json AreaAnswer(const Seen& s) {
        const auto& q = s.query;
        const std::string& a = s.action;
        if (Str(q, "sip").empty()) return {{"code", -2}};  // no area address: the area is unknown
        if (a == "arealogin") {
            // Looks the account up by name only and hands out the secret that load3 and save4
            // demand afterwards.
            auto it = accounts.find(Str(q, "mname"));
            if (it == accounts.end()) return {{"code", -4}};
            return {{"code", 1}, {"uid", it->second.uid}, {"secret", it->second.secret}, {"nickname", it->second.nickname}};
        }
        if (a == "setnickname") {
            auto it = accounts.find(Str(q, "uname"));
            if (it == accounts.end()) return {{"code", -2}};
            // Only other accounts are compared, so setting one's own current nickname again
            // succeeds.
            for (const auto& [name, acc] : accounts)
                if (name != it->first && acc.nickname == Str(q, "nickname")) return {{"code", -1}};
            it->second.nickname = Str(q, "nickname");
            return Ok();
        }
        if (a == "load3" || a == "save4") {
            auto it = accounts.find(Str(q, "mname"));
            // An unknown account and a wrong secret get the same code.
            if (it == accounts.end() || it->second.secret != Str(q, "secret")) return {{"code", -2}};
            Account& acc = it->second;
            if (a == "load3") {
                // Even without a save the reply carries gamedata_pwd, so a new player receives it
                // before the first save4.
                if (!acc.blob) return {{"code", -1}, {"gamedata_pwd", acc.savePwd}};
                return {{"code", 1}, {"gamedata_savever", acc.saveVersion}, {"gamedata_pwd", acc.savePwd},
                        {"gamedata_data", *acc.blob}};
            }
            // The blob comes from the body and the version from the query. The stored version is
            // overwritten without a comparison, so a lower number replaces a higher one.
            acc.blob = Str(s.body, "gamedata_data");
            acc.saveVersion = static_cast<int>(Num(q, "gamedata_savever"));
            return {{"code", 1}, {"ver", std::to_string(acc.saveVersion)}};
        }
        if (a == "uploadpm2") return Upload(boards, q);
        if (a == "getpm2" || a == "getpmhist2") return Page(boards, q);
        if (a == "getmatch") {
            auto& board = boards[static_cast<int>(Num(q, "pmtype"))];
            std::vector<eng::Json> rows;
            for (const auto& [sid, row] : board)
                if (sid != Str(q, "sid")) rows.push_back(row);
            std::int64_t near = Num(q, "ceng");
            // Nearest first. For ceng 50, rows at 10, 45 and 70 lie 40, 5 and 20 away and come out
            // as 45, 70, 10; a count of 2 keeps 45 and 70. A missing or negative count gives an
            // empty list.
            std::sort(rows.begin(), rows.end(), [near](const eng::Json& x, const eng::Json& y) {
                return std::llabs(x["pm_ceng"].get<std::int64_t>() - near) < std::llabs(y["pm_ceng"].get<std::int64_t>() - near);
            });
            std::int64_t count = std::max<std::int64_t>(0, Num(q, "count"));
            if (static_cast<std::int64_t>(rows.size()) > count) rows.resize(static_cast<size_t>(count));
            return {{"code", 1}, {"list", rows}};
        }
        return Ok();
    }

    // Serves the boards of both the game server and the web API; the caller holds the mutex. The
    // whole row is replaced, so fields absent from q become empty or 0 instead of keeping their
    // earlier value. pm_time is the scripted clock.
    eng::Json Upload(std::map<int, std::map<std::string, eng::Json>>& all, const std::map<std::string, std::string>& q) {
        std::string sid = Str(q, "sid");
        if (sid.empty()) return {{"code", -1}, {"msg", "no sid"}};
        all[static_cast<int>(Num(q, "pmtype"))][sid] = {
            {"pm_sid", sid},           {"pm_ceng", Num(q, "ceng")},         {"pm_nickname", Str(q, "nickname")},
            {"pm_icon", Str(q, "icon")}, {"pm_iconk", Str(q, "iconk")},      {"pm_ext1", Str(q, "ext1")},
            {"pm_ext2", Str(q, "ext2")}, {"pm_group", 0},                    {"pm_time", systime},
            {"pm_type", Num(q, "pmtype")}, {"pm_end", Num(q, "end")},        {"pm_country", Str(q, "country")},
            {"pm_continent", Str(q, "continent")}};
        return Ok();
    }

    // Ranks copies of the rows by falling pm_ceng, starting at 1; the stored rows get no rank. The
    // caller's own row is sought on the whole board, not just the page. With scores 30, 20, 10,
    // start=1 and count=1, the list holds the 20 at rank 2, and the player with 10 still finds
    // rank 3 in data.
    eng::Json Page(std::map<int, std::map<std::string, eng::Json>>& all, const std::map<std::string, std::string>& q) {
        auto& board = all[static_cast<int>(Num(q, "pmtype"))];
        std::vector<eng::Json> rows;
        for (const auto& [sid, row] : board) rows.push_back(row);
        std::sort(rows.begin(), rows.end(), [](const eng::Json& x, const eng::Json& y) {
            return x["pm_ceng"].get<std::int64_t>() > y["pm_ceng"].get<std::int64_t>();
        });
        eng::Json mine = eng::Json::object();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i]["pm_paiming"] = static_cast<int>(i + 1);
            if (rows[i]["pm_sid"] == Str(q, "sid")) mine = rows[i];
        }
        // Clamped before the cast, because a negative number would turn into a huge unsigned one.
        // A start past the end yields an empty page.
        std::size_t start = static_cast<std::size_t>(std::max<std::int64_t>(0, Num(q, "start")));
        std::size_t count = static_cast<std::size_t>(std::max<std::int64_t>(0, Num(q, "count")));
        std::vector<eng::Json> page;
        for (std::size_t i = start; i < rows.size() && page.size() < count; ++i) page.push_back(rows[i]);
        return {{"code", 1}, {"list", page}, {"data", mine}};
    }

    eng::Json WebApiAnswer(const Seen& s) {
        const std::string& a = s.action;
        if (a == "cfgdate") return Clock();
        if (a == "uploadpm3") return Upload(sdkBoards, s.query);
        if (a == "getpm2" || a == "getpmhist2") {
            eng::Json page = Page(sdkBoards, s.query);
            // The web API reports an empty page as -1, where the game server sends code 1 with an
            // empty list.
            if (page["list"].empty()) return {{"code", -1}};
            return page;
        }
        return Ok();
    }
};

TestGameServer::TestGameServer(std::string signKey, std::string sdkKey, std::string appId) : impl_(std::make_unique<Impl>()) {
    impl_->signKey = std::move(signKey);
    impl_->sdkKey = std::move(sdkKey);
    impl_->appId = std::move(appId);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->Handle(req, res); };
    // httplib also routes HEAD requests to Get handlers, which the HEAD branches in Handle and
    // ServeFile depend on.
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    // One request per connection: stopping never waits for an idle keep-alive client.
    impl_->server.set_keep_alive_max_count(1);
}

// The server thread uses impl_, so it has to be joined before impl_ is destroyed.
TestGameServer::~TestGameServer() { Stop(); }

// Binding comes before the thread, so the port is known and a failure can be reported directly.
// Then it polls for up to about one second (500 times 2 ms) until the server is listening; false
// means it never got there.
bool TestGameServer::Start() {
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) return false;
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    for (int i = 0; i < 500 && !impl_->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return impl_->server.is_running();
}

// The flag is set and announced first, so that handlers inside Sleep return at once and the join
// need not sit out their delay. A second call finds no joinable thread, which lets the destructor
// follow an explicit Stop. The flag is not set back.
void TestGameServer::Stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopped = true;
    }
    impl_->stopping.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int TestGameServer::port() const { return impl_->port; }
std::string TestGameServer::domain() const { return "localhost:" + std::to_string(impl_->port); }
// The first label, "sdk", is what Handle extracts as the host; such requests use signKey, unlike
// those to the web API address.
std::string TestGameServer::sdkAddress() const { return "http://sdk.game.localhost:" + std::to_string(impl_->port) + "/"; }
std::string TestGameServer::webApiAddress() const { return "http://webapi.localhost:" + std::to_string(impl_->port) + "/"; }

void TestGameServer::AddFault(const std::string& action, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults[action].push_back(std::move(fault));
}

void TestGameServer::ClearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
}

void TestGameServer::AddAccount(const std::string& name, const std::string& pwd) {
    std::lock_guard lock(impl_->mutex);
    impl_->NewAccount(name, pwd);
}

bool TestGameServer::HasAccount(const std::string& name) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->accounts.count(name) != 0;
}

void TestGameServer::SetClock(std::int64_t systime, std::int64_t dend, std::int64_t wend, std::optional<std::int64_t> mend) {
    std::lock_guard lock(impl_->mutex);
    impl_->systime = systime;
    impl_->dend = dend;
    impl_->wend = wend;
    impl_->mend = mend;
}

void TestGameServer::PutFile(const std::string& name, std::string bytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->files[name] = std::move(bytes);
}

void TestGameServer::PutGeneratedFile(const std::string& name, std::int64_t headLength, std::int64_t bodyLength) {
    std::lock_guard lock(impl_->mutex);
    impl_->generated[name] = {headLength, bodyLength};
}

void TestGameServer::PutFileRedirect(const std::string& name, const std::string& location) {
    std::lock_guard lock(impl_->mutex);
    impl_->fileRedirects[name] = location;
}

// Reads the atomic without the mutex and can be polled while a transfer runs. The total covers all
// filler responses since construction.
std::int64_t TestGameServer::FillerBytesSent() const { return *impl_->fillerSent; }

// Stays in force until replaced by another call. Faults still come first, so a Refuse wins over
// it.
void TestGameServer::SetAnswer(const std::string& action, eng::Json answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[action] = std::move(answer);
}

// Empty both for an unknown account and for one that has not saved yet.
std::optional<std::string> TestGameServer::SavedBlob(const std::string& account) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->accounts.find(account);
    if (it == impl_->accounts.end()) return std::nullopt;
    return it->second.blob;
}

void TestGameServer::PutSave(const std::string& account, const std::string& blob, int version) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->accounts.find(account);
    // An unknown account is ignored silently, so the account must be added or registered first.
    if (it == impl_->accounts.end()) return;
    it->second.blob = blob;
    it->second.saveVersion = version;
}

void TestGameServer::PutRow(int pmtype, const std::string& sid, std::int64_t ceng, const std::string& nickname) {
    // Shaped like a request's query so that Upload builds the same row as for a real client; the
    // fields not given here end up empty or 0.
    std::map<std::string, std::string> q = {{"sid", sid},           {"ceng", std::to_string(ceng)},
                                            {"nickname", nickname}, {"pmtype", std::to_string(pmtype)}};
    std::lock_guard lock(impl_->mutex);
    impl_->Upload(impl_->boards, q);
}

void TestGameServer::PutUpload(int pmtype, std::map<std::string, std::string> fields) {
    // The argument overrides a pmtype in the map. Without a sid in the fields Upload stores
    // nothing, and its answer is dropped here.
    fields["pmtype"] = std::to_string(pmtype);
    std::lock_guard lock(impl_->mutex);
    impl_->Upload(impl_->boards, fields);
}

std::vector<std::string> TestGameServer::ErrorLogs() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->errorLogs;
}

// Returns a copy, so the caller can walk through it while new requests arrive.
std::vector<TestGameServer::Seen> TestGameServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->seen;
}

int TestGameServer::Count(const std::string& action) const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(std::count_if(impl_->seen.begin(), impl_->seen.end(),
                                          [&](const Seen& s) { return s.action == action; }));
}

std::optional<TestGameServer::Seen> TestGameServer::Last(const std::string& action) const {
    std::lock_guard lock(impl_->mutex);
    // Searches from the newest entry back, so a retry is found before the attempt it repeats.
    for (auto it = impl_->seen.rbegin(); it != impl_->seen.rend(); ++it)
        if (it->action == action) return *it;
    return std::nullopt;
}

// Empties only the request log; accounts, faults and boards stay as they are.
void TestGameServer::ClearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->seen.clear();
}

}  // namespace testsupport
