#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/routine.h"

namespace eng {

// What to send. Certificates are always verified against the system's trust store; no
// request can turn that off.
struct HttpRequest {
    enum class Method { Get, Head, Post };
    // None: a 3xx answer is refused. OneToSameHost: one redirect is followed when it keeps
    // the scheme, host and port; any other is refused.
    enum class Redirects { None, OneToSameHost };
    static constexpr std::uint64_t kDefaultMaxBodyBytes = 16ull << 20;

    Method method = Method::Get;
    std::string url;                                           // http:// or https:// only
    std::vector<std::pair<std::string, std::string>> headers;  // {"Range", "bytes=100-199"}
    // POST body: these fields, URL-escaped as a form, unless rawBody is set.
    std::vector<std::pair<std::string, std::string>> form;
    std::optional<std::string> rawBody;
    std::string contentType;      // of rawBody; "application/octet-stream" when empty
    double timeoutSeconds = 0;    // the whole transfer; 0 = no limit
    double stallSeconds = 0;      // fails when no byte arrives for this long; 0 = no limit
    // A longer answer body is refused as it arrives (or at once, when its length is announced).
    std::uint64_t maxBodyBytes = kDefaultMaxBodyBytes;
    Redirects redirects = Redirects::None;
};

// One request, in flight or finished. Made by Http::Send; the poller fills it.
// - Main thread only. Holding the pointer keeps the result; dropping it does not cancel.
// - The body grows while the transfer runs, so a caller may read it before IsDone.
class HttpCall {
public:
    bool IsDone() const { return done_; }
    // No answer came through: no connection, time-out, a cut transfer, a refused
    // certificate, or Abort. Set together with IsDone.
    bool networkError() const { return networkError_; }
    // An answer came but was not taken: a body over the request's bound or a redirect it
    // does not follow. Counts as a network error too, and was logged once.
    bool refused() const { return refused_; }
    // An answer came with status 400 or above.
    bool httpError() const { return responseCode_ >= 400; }
    long responseCode() const { return responseCode_; }  // 0 until the status line arrived
    // Why it failed ("" on success). May name the host, never the query, which may carry secrets.
    const std::string& error() const { return error_; }

    // The body received so far, whole, unless TakeBytes moved parts of it out.
    const std::vector<std::uint8_t>& bytes() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    // Moves out what has arrived since the last take: for writing a download as it comes.
    std::vector<std::uint8_t> TakeBytes();
    std::uint64_t bytesReceived() const { return received_; }

    // Headers of the final answer (after a followed redirect), names as sent; lookup ignores case and
    // the last of repeated names wins.
    const std::vector<std::pair<std::string, std::string>>& responseHeaders() const { return headers_; }
    std::optional<std::string> GetResponseHeader(std::string_view name) const;

    // Stops the transfer; it ends as a network error "aborted" at once.
    void Abort();

private:
    friend class Http;
    friend struct HttpDriver;
    void* easy_ = nullptr;  // the transfer while it runs
    bool done_ = false;
    bool networkError_ = false;
    bool refused_ = false;
    bool tooLarge_ = false;
    std::uint64_t maxBody_ = HttpRequest::kDefaultMaxBodyBytes;
    long responseCode_ = 0;
    std::string error_;
    std::vector<std::uint8_t> body_;
    std::uint64_t received_ = 0;
    std::vector<std::pair<std::string, std::string>> headers_;
};

// The HTTP client: every transfer runs inside one multi-transfer driver that is stepped
// without blocking, once per frame, in the input phase of the current engine (installed by
// the first Send of each engine). Without an engine, call Poll or Wait yourself.
class Http final {
public:
    Http() = delete;

    // Starts a transfer; never blocks. A URL that is not http(s) fails at once with a
    // network error (the call is already done when returned).
    static std::shared_ptr<HttpCall> Send(HttpRequest request);
    // Moves every transfer on and finishes those that ended. Never blocks.
    static void Poll();
    // Sleeps until some transfer has news or maxMillis pass, then polls. For headless
    // drivers and tests that would otherwise spin.
    static void Wait(int maxMillis);
    static std::size_t InFlight();
    static void AbortAll();

    // For routines: co_await Http::Finished(*call) resumes once the call is done. Keep
    // the shared_ptr in the routine; the wait holds only a plain pointer, because this
    // compiler may destroy a lambda temporary inside co_await twice, which an owning
    // capture (a shared_ptr) would not survive.
    static WaitUntil Finished(const HttpCall& call) {
        const HttpCall* c = &call;
        return WaitUntil([c] { return c->IsDone(); });
    }
};

}  // namespace eng
