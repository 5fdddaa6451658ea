/*
 * Runs HTTP transfers on one curl multi handle, stepped by Poll without blocking. Start turns a
 * request into an easy handle plus a Transfer that keeps alive what curl points at, and the curl
 * callbacks fill the shared HttpCall as data arrives. When curl reports an end, Finish either
 * restarts the transfer at an allowed redirect target or settles the call's result and frees the
 * handle. Abort settles a call early through the same map of transfers. All of this state sits in
 * a single HttpDriver without locks, so calls must stay on one thread.
 */
#include "platform/http/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/crypto/url_escape.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace eng {
namespace {

// Compares ASCII names without regard to case, as header names and URL schemes need. The casts
// matter: tolower on a negative char is undefined.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Also strips the CR LF that curl leaves at the end of each header line.
std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return std::string(s);
}

bool IsWebUrl(std::string_view url) {
    // The strict size comparison refuses a bare scheme with nothing after it.
    auto starts = [&](std::string_view p) { return url.size() > p.size() && SameName(url.substr(0, p.size()), p); };
    return starts("http://") || starts("https://");
}

// Takes in the whole 3xx range, so a 304, which normally carries no Location, ends as a refused
// call as well.
bool IsRedirect(long status) { return status >= 300 && status < 400; }

// "scheme://host:port" of an absolute address, or "" when it does not parse.
std::string OriginOf(const std::string& url) {
    // Spells out the default port and lower-cases the host, so an https address without a port
    // equals the same one with ":443", and "Host" equals "host".
    CURLU* u = curl_url();
    std::string origin;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        std::string h = host;
        std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        origin = std::string(scheme) + "://" + h + ":" + port;
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    return origin;
}

// The host of an address, for log lines: never its path or query.
std::string HostOf(const std::string& url) {
    CURLU* u = curl_url();
    char* host = nullptr;
    std::string out = "?";
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK && curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK)
        out = host;
    curl_free(host);
    curl_url_cleanup(u);
    return out;
}

}  // namespace

// Owns the multi handle and the transfers in flight. Main thread only.
struct HttpDriver {
    // Everything curl reads by pointer during the transfer: the header list, the POST body and the
    // error buffer. It is held by unique_ptr so these addresses stay put when ownership moves. Its
    // shared_ptr keeps the HttpCall alive for the callbacks even if the caller has dropped theirs.
    struct Transfer {
        std::shared_ptr<HttpCall> call;
        curl_slist* headers = nullptr;
        std::string body;
        std::string url;
        HttpRequest::Redirects redirects = HttpRequest::Redirects::None;
        int redirectsLeft = 0;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    // Weak on purpose: the hook's lambda holds the owning pointer, so expiry means the hook is
    // gone. An owning copy here would keep the token alive and block the next installation.
    std::weak_ptr<int> hookToken;

    static HttpDriver& Get() {
        static HttpDriver driver;
        return driver;
    }

    HttpDriver() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~HttpDriver() {
        for (auto& [easy, t] : transfers) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            curl_slist_free_all(t->headers);
        }
        curl_multi_cleanup(multi);
    }

    // The poll hook lives with the engine: when that engine goes, the token expires and the
    // next Send installs on the new one.
    void EnsureHook() {
        if (!Engine::Exists() || !hookToken.expired()) return;
        auto token = std::make_shared<int>(0);
        hookToken = token;
        Engine::Get().AddPhaseHook(Phase::Input, [token] { Http::Poll(); });
    }

    // Receives body bytes from curl; returning a count other than `n` makes curl fail the
    // transfer. The bound is tested against received_, not body_.size(), since TakeBytes may have
    // emptied the body. With a bound of 100 and 90 received, a chunk of 20 is dropped whole and
    // the 90 stay.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* call = static_cast<HttpCall*>(user);
        size_t n = size * count;
        if (IsRedirect(call->responseCode_)) return n;  // a redirect's page is never the answer
        if (call->received_ + n > call->maxBody_) {
            call->tooLarge_ = true;
            return 0;  // ends the transfer before the bytes are kept
        }
        call->body_.insert(call->body_.end(), data, data + n);
        call->received_ += n;
        return n;
    }

    // curl calls this once per complete header line, status lines included. The status is taken
    // from here so that OnBody can tell a redirect's page before the transfer ends.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* call = static_cast<HttpCall*>(user);
        size_t n = size * count;
        std::string_view line(data, n);
        if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
            // A new status line: an earlier answer (a redirect, "100 Continue") is forgotten.
            call->headers_.clear();
            auto space = line.find(' ');
            // The three characters after the first space are the code: "HTTP/1.1 404 Not Found"
            // gives 404, and so does "HTTP/2 404" without a reason text.
            if (space != std::string_view::npos) call->responseCode_ = std::atol(std::string(line.substr(space + 1, 3)).c_str());
            return n;
        }
        auto colon = line.find(':');
        // The blank line that closes the headers has no colon and ends here.
        if (colon == std::string_view::npos) return n;
        call->headers_.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        const auto& [name, value] = call->headers_.back();
        // A redirect's length does not count, because OnBody throws its page away. This relies on
        // the status line having been parsed first.
        if (SameName(name, "Content-Length") && !IsRedirect(call->responseCode_) &&
            std::strtoull(value.c_str(), nullptr, 10) > call->maxBody_) {
            call->tooLarge_ = true;
            return 0;  // announced too long: refused before any of it arrives
        }
        return n;
    }

    // Builds the easy handle and queues it; bytes first move at the next Poll or Wait. A refused
    // address returns a call that is already done and never enters the map.
    std::shared_ptr<HttpCall> Start(HttpRequest request) {
        auto call = std::make_shared<HttpCall>();
        if (!IsWebUrl(request.url)) {
            call->done_ = true;
            call->networkError_ = true;
            call->error_ = "not an http or https address";
            LogWarning("Http: refused a request: " + call->error_);
            return call;
        }
        EnsureHook();
        CURL* easy = curl_easy_init();
        auto t = std::make_unique<Transfer>();
        t->call = call;
        t->url = request.url;
        t->redirects = request.redirects;
        t->redirectsLeft = request.redirects == HttpRequest::Redirects::OneToSameHost ? 1 : 0;
        // A HEAD's Content-Length describes a body that never comes.
        call->maxBody_ = request.method == HttpRequest::Method::Head ? UINT64_MAX : request.maxBodyBytes;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are judged in Finish, never followed by curl on its own.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for its time-outs, which would be unsafe in a process with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Always verified; there is deliberately no switch for it.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, call.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, call.get());
        if (request.timeoutSeconds > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000.0));
        // curl fails the transfer when it stays below 1 byte per second for this many whole
        // seconds. Fractions are cut, so 2.9 becomes 2; 0.5 would become 0, which switches the
        // check off, hence the minimum of 1.
        if (request.stallSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(request.stallSeconds)));
        }

        switch (request.method) {
            case HttpRequest::Method::Get:
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                break;
            case HttpRequest::Method::Head:
                curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
                break;
            case HttpRequest::Method::Post: {
                std::string type;
                if (request.rawBody) {
                    t->body = std::move(*request.rawBody);
                    type = request.contentType.empty() ? "application/octet-stream" : request.contentType;
                } else {
                    for (const auto& [key, value] : request.form) {
                        // Fields {"a","1"} and {"b","2"} become "a=1&b=2".
                        if (!t->body.empty()) t->body += '&';
                        t->body += UrlEscape(key) + "=" + UrlEscape(value);
                    }
                    type = "application/x-www-form-urlencoded";
                }
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
                // The explicit size lets a raw body contain NUL bytes; otherwise curl would
                // measure it with strlen.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
                // curl keeps this pointer without copying, so t->body must not change from here
                // until the handle is cleaned up.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->body.c_str());
                t->headers = curl_slist_append(t->headers, ("Content-Type: " + type).c_str());
                // No "Expect: 100-continue" round trip for larger bodies.
                t->headers = curl_slist_append(t->headers, "Expect:");
                break;
            }
        }
        for (const auto& [name, value] : request.headers)
            t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
        if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);

        call->easy_ = easy;
        curl_multi_add_handle(multi, easy);
        // Moves just the unique_ptr; the Transfer keeps its address, so the pointers given to curl
        // above stay valid.
        transfers.emplace(easy, std::move(t));
        return call;
    }

    // Sends the same request again to a same-host redirect's target; false when it is not one
    // to follow (the caller then refuses the answer).
    bool Follow(CURL* easy, Transfer& t, std::string& why) {
        char* location = nullptr;
        // curl works out the absolute target even though it does not follow it, so a relative
        // Location can be compared as well.
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        if (!location) {
            why = "a redirect without a target";
            return false;
        }
        // Copied because the string belongs to the easy handle, which is about to be reused.
        const std::string target = location;
        if (t.redirectsLeft <= 0) {
            why = t.redirects == HttpRequest::Redirects::None ? "a redirect to " + HostOf(target) + ", not followed"
                                                              : "a second redirect, not followed";
            return false;
        }
        const std::string origin = OriginOf(target);
        // The empty check keeps two addresses that fail to parse from counting as equal. Moving
        // from http to https on the same host is refused too: the scheme differs, and so does the
        // default port, 80 against 443.
        if (origin.empty() || origin != OriginOf(t.url)) {
            why = "a redirect to another host (" + HostOf(target) + "), not followed";
            return false;
        }
        --t.redirectsLeft;
        t.url = target;
        HttpCall& call = *t.call;
        // Forgets the redirect's answer, so the size bound and the progress count apply to the
        // target's answer alone.
        call.headers_.clear();
        call.body_.clear();
        call.received_ = 0;
        call.responseCode_ = 0;
        // A finished handle runs again only after being removed and added back. Its other options
        // stay set, so a POST is repeated as a POST with the same body and headers.
        curl_multi_remove_handle(multi, easy);
        curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
        curl_multi_add_handle(multi, easy);
        return true;
    }

    // Settles a transfer curl has ended. The order of the checks decides the outcome: a followed
    // redirect returns early and stays in flight, a refusal comes before curl's own error, and a
    // status of 400 or above sets an error text but not networkError_.
    void Finish(CURL* easy, CURLcode result) {
        auto it = transfers.find(easy);
        if (it == transfers.end()) return;
        HttpCall& call = *it->second->call;
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        if (code != 0) call.responseCode_ = code;
        std::string refusal;
        if (result == CURLE_OK && IsRedirect(call.responseCode_) && Follow(easy, *it->second, refusal)) return;
        // Here curl itself reports just a write error, caused by the callback's return of 0; this
        // puts the real reason in its place.
        if (call.tooLarge_) refusal = "an answer over " + std::to_string(call.maxBody_) + " bytes";
        // Taken out of the map but kept to the end of the function: it owns the error buffer and
        // header list still in use, and perhaps the last reference to `call`.
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers.erase(it);
        if (!refusal.empty()) {
            call.networkError_ = true;
            call.refused_ = true;
            call.error_ = refusal;
            LogWarning("Http: refused " + refusal + " from " + HostOf(t->url));
        } else if (result != CURLE_OK) {
            call.networkError_ = true;
            call.error_ = t->errorBuffer[0] ? std::string(t->errorBuffer) : curl_easy_strerror(result);
        } else if (call.httpError()) {
            call.error_ = "HTTP " + std::to_string(call.responseCode_);
        }
        call.done_ = true;
        call.easy_ = nullptr;
        // The handle leaves the multi handle before its cleanup, and the header list is freed last
        // because the handle points at it.
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(t->headers);
    }

    // Ends a running call at once, without waiting for a Poll; a finished call is left as it is.
    // Body bytes that already arrived stay readable.
    void Abort(HttpCall& call) {
        if (call.done_ || !call.easy_) return;
        CURL* easy = static_cast<CURL*>(call.easy_);
        auto it = transfers.find(easy);
        // Holds the Transfer until the function returns, so `call` survives the writes below even
        // if the map had the last reference.
        std::unique_ptr<Transfer> keep;
        if (it != transfers.end()) {
            keep = std::move(it->second);
            transfers.erase(it);
        }
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        if (keep) curl_slist_free_all(keep->headers);
        call.easy_ = nullptr;
        call.done_ = true;
        call.networkError_ = true;
        call.error_ = "aborted";
    }

    void Poll() {
        if (transfers.empty()) return;
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        // Finish removes the handle, which invalidates `msg`; that is fine because both values are
        // passed by copy and `msg` is not read again. A redirect restarted here makes progress at
        // a later Poll.
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
    }
};

std::vector<std::uint8_t> HttpCall::TakeBytes() {
    // The swap leaves body_ empty while received_ keeps the running total, so bytesReceived still
    // reports the full progress.
    std::vector<std::uint8_t> out;
    out.swap(body_);
    return out;
}

std::optional<std::string> HttpCall::GetResponseHeader(std::string_view name) const {
    std::optional<std::string> found;
    for (const auto& [key, value] : headers_)
        if (SameName(key, name)) found = value;
    return found;
}

void HttpCall::Abort() { HttpDriver::Get().Abort(*this); }

std::shared_ptr<HttpCall> Http::Send(HttpRequest request) { return HttpDriver::Get().Start(std::move(request)); }

void Http::Poll() { HttpDriver::Get().Poll(); }

void Http::Wait(int maxMillis) {
    HttpDriver& d = HttpDriver::Get();
    // With nothing in flight this returns at once instead of sleeping. The perform step comes
    // first so that newly added transfers have opened sockets for the poll to wait on.
    if (!d.transfers.empty()) {
        int running = 0;
        curl_multi_perform(d.multi, &running);
        curl_multi_poll(d.multi, nullptr, 0, std::max(0, maxMillis), nullptr);
    }
    d.Poll();
}

std::size_t Http::InFlight() { return HttpDriver::Get().transfers.size(); }

void Http::AbortAll() {
    HttpDriver& d = HttpDriver::Get();
    // Collected first because Abort erases from the map, which would break a loop running over it.
    // The copies also keep each call alive while it is aborted.
    std::vector<std::shared_ptr<HttpCall>> calls;
    for (auto& [easy, t] : d.transfers) calls.push_back(t->call);
    for (auto& call : calls) d.Abort(*call);
}

}  // namespace eng
