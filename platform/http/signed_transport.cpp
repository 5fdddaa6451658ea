#include "platform/http/signed_transport.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

#include "platform/crypto/md5.h"
#include "platform/crypto/url_escape.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/files/files.h"
#include "platform/http/http.h"
#include "platform/http/json_fields.h"

namespace eng {
namespace {

constexpr std::string_view kSeparator = "|&&|";

struct TextResult {
    bool ok = false;
    bool refused = false;  // an answer came but was over the bound or a redirect
    std::string text;
};

struct ReplyResult {
    // True once an answer with a status below 400 came, even if its signature or JSON was bad;
    // reply is then null.
    bool ok = false;
    Json reply;  // null: no object
};

int TimeoutOf(const SignedTransport::Options& o) {
    int seconds = o.timeoutSeconds ? o.timeoutSeconds() : 8;
    // At least 1, because a 0 in HttpRequest would mean no limit.
    return std::max(1, seconds);
}

std::string KeyOf(const SignedTransport::Options& o) { return o.key ? o.key() : std::string(); }

std::uint64_t MaxAnswerOf(const SignedTransport::Options& o) {
    return o.maxAnswerBytes ? o.maxAnswerBytes() : HttpRequest::kDefaultMaxBodyBytes;
}

std::uint64_t MaxDownloadOf(const SignedTransport::Options& o) {
    return o.maxDownloadBytes ? o.maxDownloadBytes() : SignedTransport::kDefaultMaxDownloadBytes;
}

// Free bytes on the disk that holds `path` (or its nearest existing folder); nullopt when unknown.
std::optional<std::uint64_t> FreeSpaceFor(const std::string& path) {
    std::error_code ec;
    std::filesystem::path at = std::filesystem::absolute(path, ec).parent_path();
    while (!at.empty() && !std::filesystem::exists(at, ec)) {
        if (at == at.parent_path()) break;
        at = at.parent_path();
    }
    std::filesystem::space_info info = std::filesystem::space(at, ec);
    if (ec) return std::nullopt;
    return static_cast<std::uint64_t>(info.available);
}

// The pieces are views into text and must not outlive it. Empty pieces are dropped: "a|&&|b|&&|"
// gives a and b, as the search from position 10, the end, yields an empty rest.
std::vector<std::string_view> SplitAnswer(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t at = text.find(kSeparator, start);
        std::string_view piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!piece.empty()) pieces.push_back(piece);
        if (at == std::string_view::npos) break;
        start = at + kSeparator.size();
    }
    return pieces;
}

// Logs what a callback throws, so the exception does not travel on into the coroutine that called
// it.
template <class F>
void Guarded(const std::string& name, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogError(name + ": a request callback threw: " + e.what());
    } catch (...) {
        LogError(name + ": a request callback threw");
    }
}

Component* HostOf(const SignedTransport::Options& o) {
    Component* host = o.host ? o.host() : nullptr;
    if (!host) LogWarning(o.name + ": no host object; the request is not sent");
    return host;
}

// One POST. A failed transfer reports only after a further wait of the timeout.
Routine CorPost(std::shared_ptr<const SignedTransport::Options> o, std::string url, Form body,
                std::shared_ptr<TextResult> out) {
    // A plain pointer in the predicate: see Http::Finished.
    const SignedTransport::Options* opts = o.get();
    if (opts->holdRequests && opts->holdRequests()) co_await WaitUntil([opts] { return !opts->holdRequests(); });
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = std::move(url);
    request.form.assign(body.begin(), body.end());
    request.timeoutSeconds = TimeoutOf(*o);
    request.maxBodyBytes = MaxAnswerOf(*o);
    std::shared_ptr<HttpCall> call = Http::Send(std::move(request));
    if (!call->IsDone()) co_await Http::Finished(*call);
    if (call->refused()) {
        // The server did answer; asking again would bring the same answer.
        out->ok = false;
        out->refused = true;
        out->text = call->error();
        co_return;
    }
    if (call->networkError() || call->httpError()) {
        co_await WaitSeconds(TimeoutOf(*o));
        out->ok = false;
        out->text = call->error();
        co_return;
    }
    out->ok = true;
    out->text = call->text();
}

Routine Attempt(SignedTransport t, std::string url, std::int64_t time, Form body, std::string cachekey,
                std::shared_ptr<ReplyResult> out) {
    auto text = std::make_shared<TextResult>();
    co_await CorPost(t.options_ptr(), url, std::move(body), text);
    if (text->refused) {
        out->ok = true;  // a missing answer: not retried
        out->reply = Json();
        co_return;
    }
    if (!text->ok) {
        out->ok = false;
        out->reply = SignedTransport::ErrorObject(SignedTransport::kNoNetwork);
        co_return;
    }
    out->ok = true;
    if (cachekey.empty()) {
        std::optional<Json> answer = t.CheckAnswer(text->text, time, false);
        out->reply = answer ? std::move(*answer) : Json();
        co_return;
    }
    std::optional<Json> answer = t.CheckAnswer(text->text, 0, true);
    if (!answer) {
        LogWarning("请求结果异常: " + SignedTransport::Redacted(url));
        out->reply = Json();
        co_return;
    }
    if (JsonInt(*answer, "code") == 1) {
        t.SaveCacheText(cachekey, text->text, false);
        out->reply = std::move(*answer);
    } else if (std::optional<Json> cached = t.GetCacheData(cachekey)) {
        out->reply = std::move(*cached);
    } else {
        out->reply = std::move(*answer);
    }
}

// Repeats Attempt until an answer comes or the tries run out, then calls back once. A retry of 3
// allows 1 << 3 = 8 tries and 0 or less allows one; from 63 up the largest count is used, as a
// shift by 64 or more is undefined.
Routine Retry(SignedTransport t, std::string url, std::int64_t time, int retry, Form body, std::string cachekey,
              ReplyCallback callback) {
    // Each failed level hands its count down once more; in all 2^R tries.
    const std::uint64_t tries = retry <= 0    ? 1
                                : retry >= 63 ? std::numeric_limits<std::uint64_t>::max()
                                              : (std::uint64_t(1) << retry);
    for (std::uint64_t n = 1;; ++n) {
        auto out = std::make_shared<ReplyResult>();
        // url, body and cachekey are copied for each try, because the next one needs them again.
        co_await Attempt(t, url, time, body, cachekey, out);
        if (out->ok || n >= tries) {
            if (callback) Guarded(t.options().name, [&] { callback(out->ok, out->reply); });
            co_return;
        }
    }
}

Routine TextRoutine(SignedTransport t, std::string url, Form body, TextCallback callback) {
    auto out = std::make_shared<TextResult>();
    co_await CorPost(t.options_ptr(), std::move(url), std::move(body), out);
    if (callback) Guarded(t.options().name, [&] { callback(out->ok, out->text); });
}

Routine LaterRoutine(std::string name, std::function<void()> action) {
    // The action runs a frame later, so Later returns to its caller first.
    co_await NextFrame();
    if (action) Guarded(name, action);
}

// Accepts a text that is a non-negative number from end to end: "120" gives 120, while "12x",
// "-1", an empty text or an overflow gives nullopt.
std::optional<std::int64_t> ParseLength(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    if (ec != std::errc() || end != text->data() + text->size() || v < 0) return std::nullopt;
    return v;
}

Routine DownloadRoutine(SignedTransport t, std::string url, std::string path, ProgressCallback callBack) {
    const SignedTransport::Options& o = t.options();
    auto report = [&](std::int64_t now, std::int64_t total) {
        if (callBack) Guarded(o.name, [&] { callBack(now, total); });
    };
    HttpRequest headRequest;
    headRequest.method = HttpRequest::Method::Head;
    headRequest.url = url;
    headRequest.timeoutSeconds = TimeoutOf(o);
    headRequest.redirects = HttpRequest::Redirects::OneToSameHost;
    std::shared_ptr<HttpCall> head = Http::Send(std::move(headRequest));
    if (!head->IsDone()) co_await Http::Finished(*head);
    if (head->refused()) co_return;  // logged where it was refused
    if (head->networkError() || head->httpError()) {
        LogWarning(o.name + ": no file at " + SignedTransport::Redacted(url) + ": " + head->error());
        co_return;
    }
    std::optional<std::int64_t> length = ParseLength(head->GetResponseHeader("Content-Length"));
    if (!length) {
        LogWarning(o.name + ": no usable Content-Length for " + SignedTransport::Redacted(url));
        co_return;
    }
    const std::int64_t total = *length;
    // Bounded before anything is written: the ceiling, then the disk.
    const std::uint64_t ceiling = MaxDownloadOf(o);
    if (static_cast<std::uint64_t>(total) > ceiling) {
        LogWarning(o.name + ": " + SignedTransport::Redacted(url) + " claims " + std::to_string(total) +
                   " bytes, over the download bound of " + std::to_string(ceiling) + "; not downloaded");
        co_return;
    }
    const std::int64_t onDisk = Files::IsFile(path) ? static_cast<std::int64_t>(Files::Size(path).value_or(0)) : 0;
    const std::uint64_t needed = static_cast<std::uint64_t>(total - (onDisk <= total ? onDisk : 0));
    if (std::optional<std::uint64_t> free = FreeSpaceFor(path); free && needed > *free) {
        LogWarning(o.name + ": " + SignedTransport::Redacted(url) + " needs " + std::to_string(needed) +
                   " bytes, more than the " + std::to_string(*free) + " free; not downloaded");
        co_return;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !Files::MakeFolders(folder.string())) co_return;
    if (!Files::IsFile(path) && !Files::Write(path, std::span<const std::uint8_t>())) co_return;
    std::int64_t now = static_cast<std::int64_t>(Files::Size(path).value_or(0));
    if (now > total) {
        // Longer than the whole file: it cannot be a part of it, so start again.
        LogWarning(o.name + ": partial file longer than the download; starting over: " + path);
        if (!Files::Write(path, std::span<const std::uint8_t>())) co_return;
        now = 0;
    }
    if (now >= total) {
        report(now, total);
        co_return;
    }

    HttpRequest getRequest;
    getRequest.method = HttpRequest::Method::Get;
    getRequest.url = url;
    getRequest.headers.emplace_back("Range", "bytes=" + std::to_string(now) + "-" + std::to_string(total - 1));
    getRequest.stallSeconds = TimeoutOf(o);
    getRequest.maxBodyBytes = static_cast<std::uint64_t>(total);  // the whole file, when the range is ignored
    getRequest.redirects = HttpRequest::Redirects::OneToSameHost;
    std::shared_ptr<HttpCall> get = Http::Send(std::move(getRequest));
    const std::int64_t resumedAt = now;
    std::int64_t keptLength = now;  // what the file held before this call's bytes
    // A server that breaks its own bound: nothing of this call stays.
    auto dropThisCall = [&] {
        std::error_code ec;
        if (keptLength == 0) Files::Delete(path);
        else std::filesystem::resize_file(path, static_cast<std::uintmax_t>(keptLength), ec);
    };
    bool firstBytes = true;
    for (;;) {
        std::vector<std::uint8_t> bytes = get->TakeBytes();
        if (!bytes.empty()) {
            const long status = get->responseCode();
            if (status != 206 && status != 200) {
                get->Abort();  // an error page is not part of the file
                co_return;
            }
            if (firstBytes && status == 200 && resumedAt > 0) {
                // The server ignored the range and sends the whole file.
                if (!Files::Write(path, std::span<const std::uint8_t>())) {
                    get->Abort();
                    co_return;
                }
                now = 0;
                keptLength = 0;
            }
            firstBytes = false;
            if (now + static_cast<std::int64_t>(bytes.size()) > total) {
                get->Abort();
                LogWarning(o.name + ": " + SignedTransport::Redacted(url) + " sent more than its " +
                           std::to_string(total) + " bytes; this part is dropped");
                dropThisCall();
                co_return;
            }
            if (!Files::Append(path, bytes)) {
                get->Abort();
                co_return;
            }
            now += static_cast<std::int64_t>(bytes.size());
            if (now >= total) {
                get->Abort();
                report(now, total);
                co_return;
            }
            report(now, total);
        }
        if (get->IsDone()) {
            if (get->refused()) dropThisCall();
            co_return;  // failed, or ended short of the total: resumed later
        }
        if (o.stopDownloads && o.stopDownloads()) {
            get->Abort();
            co_return;
        }
        co_await NextFrame();
    }
}

}  // namespace

SignedTransport::SignedTransport(Options options) : options_(std::make_shared<Options>(std::move(options))) {}

std::string SignedTransport::Md5(std::string_view text) { return Md5Hex(text); }

const char* SignedTransport::ErrorText() { return "您的网络不稳定"; }

Json SignedTransport::ErrorObject(int code) {
    Json error = Json::object();
    error["errorcode"] = code;
    error["error"] = ErrorText();
    return error;
}

// Signs the raw values joined in form order, without their names, followed by the key. Filtered
// fields stay out of the query but still count in the signature: a=1, b=2 with b filtered gives
// "&a=1&sign=" plus the MD5 of "12" and the key. The leading "&" means it is meant to follow an
// existing query.
std::string SignedTransport::Sign(const Form& form, const std::set<std::string>& filter) const {
    std::string query;
    std::string signText;
    for (const auto& [key, value] : form) {
        if (!filter.count(key)) query += "&" + key + "=" + UrlEscape(value);
        signText += value;
    }
    return query + "&" + "sign=" + Md5(signText + KeyOf(*options_));
}

std::optional<Json> SignedTransport::CheckAnswer(std::string_view text, std::int64_t time, bool needUrlDecode) const {
    if (text.empty()) return std::nullopt;
    std::vector<std::string_view> pieces = SplitAnswer(text);
    if (pieces.size() != 2) return std::nullopt;
    std::string body(pieces[0]);
    if (std::string(pieces[1]) != Md5(body + std::to_string(time) + KeyOf(*options_))) return std::nullopt;
    if (needUrlDecode) body = UrlUnescape(body);
    std::string why;
    Json parsed = ParseJson(body, &why);
    if (parsed.is_discarded()) {
        LogWarning(options_->name + ": a signed answer that is not JSON: " + why);
        return std::nullopt;
    }
    if (parsed.is_array()) {
        Json wrapper = Json::object();
        wrapper["list"] = std::move(parsed);
        return wrapper;
    }
    if (!parsed.is_object()) return std::nullopt;
    return parsed;
}

std::string SignedTransport::Redacted(std::string_view url) {
    // "&" cuts too, because the text from Sign begins with one even when the address has no "?".
    // If neither occurs, the whole address is kept.
    std::size_t cut = url.find_first_of("?&");
    return std::string(url.substr(0, cut));
}

void SignedTransport::PostText(std::string url, Form body, TextCallback callback) const {
    if (Component* host = HostOf(*options_)) host->StartCoroutine(TextRoutine(*this, std::move(url), std::move(body), std::move(callback)));
}

void SignedTransport::Post(std::string url, std::int64_t time, int retry, Form body, std::string cachekey,
                           ReplyCallback callback) const {
    if (Component* host = HostOf(*options_))
        host->StartCoroutine(Retry(*this, std::move(url), time, retry, std::move(body), std::move(cachekey), std::move(callback)));
}

void SignedTransport::Later(std::function<void()> action) const {
    if (Component* host = HostOf(*options_)) host->StartCoroutine(LaterRoutine(options_->name, std::move(action)));
}

std::optional<std::string> SignedTransport::CachePath(const std::string& key) const {
    std::string folder = options_->cacheFolder ? options_->cacheFolder() : std::string();
    // With no folder the cache is off: reads find nothing, saves return false and clearing does
    // nothing.
    if (folder.empty()) return std::nullopt;
    return Files::UnderBase(folder, key);
}

std::optional<Json> SignedTransport::GetCacheData(const std::string& key) const {
    std::optional<std::string> path = CachePath(key);
    if (!path) return std::nullopt;
    std::optional<std::string> text = Files::ReadText(*path);
    if (!text || text->empty()) return std::nullopt;
    // Time 0 matches what SaveCacheText signs. The current key is used, so a file signed with
    // another key counts as a miss.
    std::optional<Json> object = CheckAnswer(*text, 0, true);
    if (!object && options_->logBadCache) LogWarning("获取本地缓存结果异常: " + key);
    return object;
}

std::int64_t SignedTransport::GetCacheTime(const std::string& key) const {
    std::optional<Json> object = GetCacheData(key);
    // 0 stands both for no valid cache and for an object without a usable updtime.
    return object ? JsonInt(*object, "updtime", 0) : 0;
}

bool SignedTransport::SaveCache(const std::string& key, const Json& object) const {
    // Every cache read URL-unescapes, so an object is stored escaped: "+" and "%" in its
    // texts then survive the round trip.
    return SaveCacheText(key, UrlEscape(object.dump()), true);
}

bool SignedTransport::SaveCacheText(const std::string& key, std::string_view text, bool needEncode) const {
    std::optional<std::string> path = CachePath(key);
    if (!path) return false;
    std::string content(text);
    // The "0" is the time that GetCacheData checks against. needEncode is false for text that
    // already ends in its signature, which a second one would turn into three pieces and make
    // unreadable.
    if (needEncode) content += std::string(kSeparator) + Md5(content + "0" + KeyOf(*options_));
    return Files::WriteAtomic(*path, content);
}

void SignedTransport::ClearCache(const std::string& key) const {
    if (std::optional<std::string> path = CachePath(key); path && Files::Exists(*path)) Files::Delete(*path);
}

void SignedTransport::DownloadFile(std::string url, std::string filePath, ProgressCallback callBack) const {
    if (Component* host = HostOf(*options_))
        host->StartCoroutine(DownloadRoutine(*this, std::move(url), std::move(filePath), std::move(callBack)));
}

}  // namespace eng
