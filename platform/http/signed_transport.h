#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/json/json.h"

namespace eng {

class Component;

// Form fields by key. A std::map keeps them in ascending key order, the order in which
// they are signed and sent.
using Form = std::map<std::string, std::string>;
// (ok, reply): reply is a JSON object, or null for "no object" (an answer that failed its check).
using ReplyCallback = std::function<void(bool ok, const Json& reply)>;
using TextCallback = std::function<void(bool ok, const std::string& text)>;
using ProgressCallback = std::function<void(std::int64_t now, std::int64_t total)>;

// The publisher's signed request scheme, shared by the game-server client and the SDK's
// web-API client. Requests carry their fields in the query, sorted by key and signed with
// MD5(values in key order + key); answers come back as body "|&&|" MD5(body + time + key).
//
// - Every request runs as a routine on the host component the options name; its callback
//   runs there, on the main thread, at most once, and never inside the call that started it.
// - A failed transfer waits timeoutSeconds more before it counts as failed, so retries are
//   paced; with retry count R a request is tried up to 2^R times, always with the same
//   address and time.
// - No address is ever logged with its query: the query carries passwords and session data.
// - Requests follow no redirect; an answer over maxAnswerBytes or a redirect counts as a
//   missing answer (no object) and is not retried. Downloads follow one redirect to the
//   same host.
class SignedTransport {
public:
    struct Options {
        std::string name = "SignedTransport";  // start of its log lines
        std::function<std::string()> key;      // signing key, read on every use
        std::function<int()> timeoutSeconds;
        std::function<Component*()> host;       // nullptr: no request can run now
        std::function<bool()> holdRequests;     // while true a new POST waits before it is sent
        std::function<bool()> stopDownloads;    // while true running downloads stop
        std::function<std::string()> cacheFolder;
        bool logBadCache = true;                // log a cache file that fails its check
        // Bounds of what the other side may send: an answer body, and one downloaded file
        // (besides the length its HEAD gives and the free space of the target's disk).
        std::function<std::uint64_t()> maxAnswerBytes;    // unset: 16 MB
        std::function<std::uint64_t()> maxDownloadBytes;  // unset: 512 MB
    };
    static constexpr std::uint64_t kDefaultMaxDownloadBytes = 512ull << 20;

    static constexpr int kNoNetwork = -1;
    // Added to the clock for a request's time; shared with the servers.
    static constexpr std::int64_t kTimeOffset = 3600;

    explicit SignedTransport(Options options);

    // [Pure helpers]
    static std::string Md5(std::string_view text);
    // {"errorcode": code, "error": the fixed text}.
    static Json ErrorObject(int code);
    static const char* ErrorText();
    // "&k1=v1&k2=v2...&sign=<md5>": fields in `filter` stay out of the query but are signed.
    std::string Sign(const Form& form, const std::set<std::string>& filter = {}) const;
    // The answer's object, or nullopt: empty text, not exactly two non-empty pieces, a wrong
    // digest, or a body that is not a JSON object. A JSON array body becomes {"list": [...]}.
    std::optional<Json> CheckAnswer(std::string_view text, std::int64_t time, bool needUrlDecode = false) const;
    // The address with its query cut off, for log lines.
    static std::string Redacted(std::string_view url);

    // [Requests] `body` is the POST body (empty: an empty form).
    // One POST; (true, body text) or (false, error text) after the failure wait.
    void PostText(std::string url, Form body, TextCallback callback) const;
    // The retry wrapper. An empty cachekey sends one checked attempt per try; a cache key
    // checks with time 0, stores answers with code 1 and replaces other answers by a
    // verified cached copy when there is one.
    void Post(std::string url, std::int64_t time, int retry, Form body, std::string cachekey,
              ReplyCallback callback) const;
    // Runs `action` on the host at the next frame: how refusals made before sending reach
    // their callers, so a caller that asks again at once does not recurse.
    void Later(std::function<void()> action) const;

    // [Answer cache] Files named by key in the cache folder, each text "|&&|" MD5(text "0" key).
    std::optional<Json> GetCacheData(const std::string& key) const;
    std::int64_t GetCacheTime(const std::string& key) const;  // its "updtime", 0 without
    bool SaveCache(const std::string& key, const Json& object) const;
    bool SaveCacheText(const std::string& key, std::string_view text, bool needEncode = true) const;
    void ClearCache(const std::string& key) const;
    std::optional<std::string> CachePath(const std::string& key) const;

    // [Download] Resumes `filePath` from its length with a ranged GET and reports
    // (bytes on disk, total) after each frame that brought bytes; a transfer that fails or
    // meets stopDownloads ends without a report and a later call resumes it. A total over
    // maxDownloadBytes or over the free disk space ends it with a log line before anything
    // is written; a server that sends more than its total loses what this call wrote.
    void DownloadFile(std::string url, std::string filePath, ProgressCallback callBack) const;

    const Options& options() const { return *options_; }
    std::shared_ptr<const Options> options_ptr() const { return options_; }

private:
    std::shared_ptr<Options> options_;
};

}  // namespace eng
