/*
 * Runs the HTTP client against an httplib server living in the same process on the loopback
 * address. Each test fills an HttpRequest, hands it to Http::Send and pumps Http::Wait until the
 * returned call is done, then looks at its bytes, headers and error flags. The server answers on
 * its own thread, while sending, waiting and aborting happen on the test thread. The fixture binds
 * a new server for each test and joins its thread at the end.
 */
#include "platform/http/http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/engine/log.h"

namespace eng {
namespace {

// A plain loopback server: echoes POST bodies, serves a 26-byte file with ranges, answers
// 404 elsewhere and sleeps on /slow.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogEchoLevel(LogKind::Assert);
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
            res.set_content(req.body, "text/plain");
        });
        server_.Get("/file", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("abcdefghijklmnopqrstuvwxyz", "application/octet-stream");
        });
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        // With a count of 1 the server closes each connection after its answer, so no idle
        // kept-alive connection is left to wait for when the server stops.
        server_.set_keep_alive_max_count(1);
        // Binding here, before the thread starts, lets the system pick a free port and makes the
        // number known to Url() by the time a test runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // listen_after_bind blocks until stop(), hence the thread. The loop below holds the test
        // back until the server is running.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        // stop() makes listen_after_bind return, so it has to come before join(), which would
        // otherwise wait forever.
        server_.stop();
        thread_.join();
        SetLogEchoLevel(LogKind::Log);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Bounds the wait at 1000 rounds, so a call that hangs becomes a test failure. The ASSERT
    // leaves only this helper; the calling test goes on.
    static void Finish(const std::shared_ptr<HttpCall>& call) {
        for (int i = 0; i < 1000 && !call->IsDone(); ++i) Http::Wait(20);
        ASSERT_TRUE(call->IsDone());
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(HttpTest, PostSendsFormFieldsEscapedOrARawBody) {
    HttpRequest form;
    form.method = HttpRequest::Method::Post;
    form.url = Url("/echo");
    form.form = {{"gamedata_data", "a+b/c="}, {"name", "小 明"}};
    auto formCall = Http::Send(form);
    Finish(formCall);
    EXPECT_FALSE(formCall->networkError() || formCall->httpError());
    EXPECT_EQ(formCall->text(), "gamedata_data=a%2bb%2fc%3d&name=%e5%b0%8f+%e6%98%8e");
    // The server sent the name as X-Seen-Type, so this lookup also shows that header names match
    // without regard to case.
    EXPECT_EQ(formCall->GetResponseHeader("x-seen-type"), "application/x-www-form-urlencoded");

    HttpRequest raw;
    raw.method = HttpRequest::Method::Post;
    raw.url = Url("/echo");
    // The explicit length keeps the zero byte; built from the bare literal, the string would end
    // after two bytes.
    raw.rawBody = std::string("\x01\x02\x00\x03", 4);
    auto rawCall = Http::Send(raw);
    Finish(rawCall);
    EXPECT_EQ(rawCall->bytes(), (std::vector<std::uint8_t>{1, 2, 0, 3}));
    EXPECT_EQ(rawCall->GetResponseHeader("X-Seen-Type"), "application/octet-stream");
}

TEST_F(HttpTest, HeadGivesTheLengthAndARangedGetGivesThePart) {
    HttpRequest head;
    head.method = HttpRequest::Method::Head;
    head.url = Url("/file");
    auto headCall = Http::Send(head);
    Finish(headCall);
    EXPECT_EQ(headCall->GetResponseHeader("Content-Length"), "26");
    EXPECT_TRUE(headCall->bytes().empty());

    HttpRequest get;
    get.url = Url("/file");
    // Both ends of a byte range are inclusive and count from 0, so 20-25 means six bytes, u to z.
    get.headers = {{"Range", "bytes=20-25"}};
    auto getCall = Http::Send(get);
    Finish(getCall);
    EXPECT_EQ(getCall->responseCode(), 206);
    EXPECT_EQ(getCall->text(), "uvwxyz");
    EXPECT_EQ(getCall->TakeBytes().size(), 6u);
    EXPECT_TRUE(getCall->bytes().empty()) << "taken bytes are gone";
    EXPECT_EQ(getCall->bytesReceived(), 6u);
}

TEST_F(HttpTest, FailuresAreFlaggedByKind) {
    // Exactly one flag is expected per case: http when the server answered with an error status,
    // network when no complete answer came. The /slow handler sleeps 1.5 s against a limit of 0.3
    // s.
    struct Case {
        const char* what;
        std::string url;
        double timeout;
        bool network, http;
    };
    const std::vector<Case> cases = {
        {"missing page", Url("/missing"), 5, false, true},
        {"time-out", Url("/slow"), 0.3, true, false},
        {"nobody listening", "http://127.0.0.1:1/x?pass=secret", 5, true, false},
        {"not a web address", "file:///etc/passwd", 5, true, false},
    };
    for (const Case& c : cases) {
        HttpRequest r;
        r.url = c.url;
        r.timeoutSeconds = c.timeout;
        auto call = Http::Send(r);
        Finish(call);
        EXPECT_EQ(call->networkError(), c.network) << c.what;
        EXPECT_EQ(call->httpError(), c.http) << c.what;
        EXPECT_FALSE(call->error().empty()) << c.what;
        EXPECT_EQ(call->error().find("secret"), std::string::npos) << c.what << ": " << call->error();
    }
}

TEST_F(HttpTest, AbortEndsATransferAsANetworkError) {
    HttpRequest r;
    r.url = Url("/slow");
    auto call = Http::Send(r);
    Http::Wait(10);
    call->Abort();
    // Checked without another Wait: Abort itself has to finish the call and take it off the
    // in-flight count.
    EXPECT_TRUE(call->IsDone());
    EXPECT_TRUE(call->networkError());
    EXPECT_EQ(Http::InFlight(), 0u);
}

}  // namespace
}  // namespace eng
