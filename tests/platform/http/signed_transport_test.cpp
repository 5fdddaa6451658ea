/*
 * Tests an HTTP client that signs its requests, first without a network (query text, digests and
 * the check of an answer), then against a loopback game server. The offline tests work out each
 * expected MD5 from the test key, so they pin the exact order of the signed text. The online tests
 * plant a fault or an answer under an action name, send a request through PostAndWait or
 * DownloadFile, and compare the callback's result with what the server recorded. Actions get their
 * own names where faults or request counts must not mix.
 */
#include "platform/http/signed_transport.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/crypto/md5.h"
#include "platform/files/files.h"
#include "platform/http/json_fields.h"
#include "tests/support/loopback_fixture.h"

namespace eng {
namespace {

using testsupport::TestGameServer;
using Fault = TestGameServer::Fault;

// Apart from the name, the options are callbacks. The one-second time-out is what the slow-answer
// test relies on, so raising it changes that test. The host is captured as a Ref rather than a raw
// pointer, and a null host is enough for tests that only sign or check text.
SignedTransport::Options TestOptions(Component* host, std::string cacheFolder) {
    SignedTransport::Options o;
    o.name = "Test";
    o.key = [] { return std::string(testsupport::kTestSignKey); };
    o.timeoutSeconds = [] { return 1; };
    Ref<Component> ref(host);
    o.host = [ref] { return ref.Get(); };
    o.cacheFolder = [cacheFolder] { return cacheFolder; };
    return o;
}

// The digest covers the raw values joined in key order with the sign key last, while the query
// carries the escaped values. For mname "a b&c" the query has a+b%26c but the signed text starts
// with "a b&c", followed by the time. A filtered field is left out of the query, yet its value
// still counts in the digest.
TEST(SignedTransportSigning, QueryAndDigestFollowKeyOrder) {
    SignedTransport t(TestOptions(nullptr, ""));
    const std::string key = testsupport::kTestSignKey;
    struct Case {
        const char* what;
        Form form;
        std::set<std::string> filter;
        std::string query;
        std::string signText;
    };
    const std::vector<Case> cases = {
        {"empty form", {}, {}, "", ""},
        {"sorted and escaped", {{"time", "1700003600"}, {"mname", "a b&c"}}, {}, "&mname=a+b%26c&time=1700003600",
         "a b&c1700003600"},
        {"filtered field signed, not sent", {{"gamedata_data", "BLOB"}, {"mname", "u"}, {"secret", "s"}}, {"gamedata_data"},
         "&mname=u&secret=s", "BLOBus"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.Sign(c.form, c.filter), c.query + "&sign=" + Md5Hex(c.signText + key)) << c.what;
}

// {"a":[[...[0]...]]}: an object and `levels` - 1 arrays, `levels` deep in all.
std::string Deep(int levels) {
    // Deep(3) gives {"a":[[0]]}. The argument has to be at least 1, because a negative count would
    // turn into a huge string length.
    return "{\"a\":" + std::string(levels - 1, '[') + "0" + std::string(levels - 1, ']') + "}";
}

// Escapes letters and digits too, so no bracket is visible until the text is decoded. The bytes
// are read as unsigned to keep hex[c >> 4] within the table: '{' is 0x7b and becomes %7b.
std::string UrlEscapeAll(const std::string& text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) out += std::string("%") + hex[c >> 4] + hex[c & 15];
    return out;
}

TEST(SignedTransportSigning, AnswerCheckAcceptsOnlyTwoPiecesWithTheRightDigest) {
    SignedTransport t(TestOptions(nullptr, ""));
    const std::string key = testsupport::kTestSignKey;
    // Builds an answer as the server would: the body, the separator, then the MD5 of body, time
    // and key. The cases are checked with time 77, so a frame made with "78" has a well-formed
    // digest that does not match.
    auto frame = [&](const std::string& body, const std::string& time) { return body + "|&&|" + Md5Hex(body + time + key); };
    struct Case {
        const char* what;
        std::string text;
        bool decode;
        std::optional<Json> expect;
    };
    // The escaped cases are framed in their escaped form, so the digest has to be compared before
    // decoding, and the depth limit has to hold for the decoded text. Decoding also turns '+' into
    // a space, as "x+y" shows. The last case keeps a depth count honest: brackets inside a quoted
    // text, even after an escaped quote, add no level.
    const std::vector<Case> cases = {
        {"object", frame(R"({"code":1})", "77"), false, Json{{"code", 1}}},
        {"array becomes list", frame("[1,2]", "77"), false, Json{{"list", {1, 2}}}},
        {"escaped object decoded", frame("%7b%22a%22%3a%22x+y%22%7d", "77"), true, Json{{"a", "x y"}}},
        {"wrong time", frame(R"({"code":1})", "78"), false, std::nullopt},
        {"three pieces", frame(R"({"code":1})", "77") + "|&&|x", false, std::nullopt},
        {"empty first piece", "|&&|" + Md5Hex("77" + key), false, std::nullopt},
        {"not json", frame("hello", "77"), false, std::nullopt},
        {"not an object", frame("5", "77"), false, std::nullopt},
        {"empty", "", false, std::nullopt},
        {"nested to the depth limit", frame(Deep(kJsonMaxDepth), "77"), false, Json::parse(Deep(kJsonMaxDepth))},
        {"nested one level deeper", frame(Deep(kJsonMaxDepth + 1), "77"), false, std::nullopt},
        {"escaped deep nesting", frame(UrlEscapeAll(Deep(kJsonMaxDepth + 1)), "77"), true, std::nullopt},
        {"brackets inside texts do not nest", frame(R"({"a":"[[[[{{{{\"]]"})", "77"), false, Json{{"a", "[[[[{{{{\"]]"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(t.CheckAnswer(c.text, 77, c.decode), c.expect) << c.what;
}

class SignedTransportTest : public testsupport::LoopbackFixture {
protected:
    // The inherited set-up runs first because the host is created through engine_ and the cache
    // folder is dataDir_. The transport sits in an optional since its options need that host.
    void SetUp() override {
        LoopbackFixture::SetUp();
        host_ = engine_->CreateObject("Host")->AddComponent<Component>();
        transport_.emplace(TestOptions(host_, dataDir_.string()));
    }
    // Sign returns text that already begins with '&', so it is appended straight after the action.
    std::string Url(const std::string& act, const Form& form) const {
        return "http://api.game." + server_->domain() + "/api/zsly.php?act=" + act + transport_->Sign(form);
    }
    struct Heard {
        int calls = 0;
        bool ok = false;
        Json reply;
    };
    // Posts and runs until the callback came; then a little longer to catch a second one.
    Heard PostAndWait(const std::string& act, int retry, const std::string& cachekey = "", std::int64_t time = 1234) {
        // Shared with the callback, which may still run after this function has given up waiting;
        // a local captured by reference would be gone by then.
        auto heard = std::make_shared<Heard>();
        Form form = {{"time", std::to_string(time)}};
        transport_->Post(Url(act, form), time, retry, {}, cachekey, [heard](bool ok, const Json& reply) {
            ++heard->calls;
            heard->ok = ok;
            heard->reply = reply;
        });
        // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a
        // value. If the wait runs out, the returned Heard shows 0 calls.
        EXPECT_TRUE(RunUntil([&] { return heard->calls > 0; })) << act;
        Settle(8);
        return *heard;
    }

    Component* host_ = nullptr;
    std::optional<SignedTransport> transport_;
};

TEST_F(SignedTransportTest, AFailingRequestIsTriedTwoToTheRetryCountTimesWithTheSameAddress) {
    struct Case {
        int retry;
        int failures;  // HTTP 500 answers before the server answers properly
        int tries;
        bool ok;
    };
    // The tries are 2 to the power of retry: 0 gives 1, 2 gives 4, 3 gives 8. 99 failures outlast
    // all of them, while with 2 failures the third try succeeds and the remaining five are not
    // sent.
    const std::vector<Case> cases = {{0, 99, 1, false}, {2, 99, 4, false}, {3, 99, 8, false}, {3, 2, 3, true}};
    for (const Case& c : cases) {
        // The failure count is part of the name because two cases share retry 3; "retry3_99" and
        // "retry3_2" keep their faults and recorded requests apart.
        const std::string act = "retry" + std::to_string(c.retry) + "_" + std::to_string(c.failures);
        server_->AddFault(act, Fault::Http500(c.failures));
        Heard heard = PostAndWait(act, c.retry);
        EXPECT_EQ(heard.calls, 1) << act;
        EXPECT_EQ(heard.ok, c.ok) << act;
        if (!c.ok) {
            EXPECT_EQ(heard.reply, SignedTransport::ErrorObject(SignedTransport::kNoNetwork)) << act;
        }
        std::vector<std::map<std::string, std::string>> queries;
        for (const auto& s : server_->Requests())
            if (s.action == act) queries.push_back(s.query);
        ASSERT_EQ(static_cast<int>(queries.size()), c.tries) << act;
        for (const auto& q : queries) EXPECT_EQ(q, queries.front()) << act << ": every try is the same request";
    }
}

TEST_F(SignedTransportTest, TimeOutsFailAndBadDigestsAreNotRetried) {
    // The delay outlasts the time-out from TestOptions, and retry 0 leaves no second try to hide
    // the failure.
    server_->AddFault("slow", Fault::Delay(2500));
    Heard slow = PostAndWait("slow", 0);
    EXPECT_FALSE(slow.ok);
    EXPECT_EQ(JsonInt(slow.reply, "errorcode"), SignedTransport::kNoNetwork);

    server_->AddFault("forged", Fault::BadDigest(-1));
    // Three retries are allowed here, so the count of 1 shows that a wrong digest ends the
    // request. The caller gets ok with a null reply and must test the reply before using it.
    Heard forged = PostAndWait("forged", 3);
    EXPECT_TRUE(forged.ok) << "the answer came through";
    EXPECT_TRUE(forged.reply.is_null()) << "but it carries no object";
    EXPECT_EQ(server_->Count("forged"), 1);

    // Unlike a bad digest, a lost connection uses up a try: retry 1 allows two, and the second
    // gets through.
    server_->AddFault("cut", Fault::Drop());
    Heard cut = PostAndWait("cut", 1);
    EXPECT_TRUE(cut.ok) << "a dropped answer is retried";
    EXPECT_EQ(server_->Count("cut"), 2);
}

TEST_F(SignedTransportTest, CacheKeepsGoodAnswersAndStandsInForRefusals) {
    server_->SetAnswer("table", Json{{"code", 1}, {"updtime", 42}, {"data", "v1"}});
    Heard fresh = PostAndWait("table", 0, "tbl", 0);
    EXPECT_EQ(JsonText(fresh.reply, "data"), "v1");
    EXPECT_EQ(transport_->GetCacheTime("tbl"), 42);

    // A refusal (code 0) does not overwrite the stored answer. The caller sees ok and the older
    // data, with nothing in these two values to tell it from a fresh answer.
    server_->SetAnswer("table", Json{{"code", 0}});
    Heard refused = PostAndWait("table", 0, "tbl", 0);
    EXPECT_TRUE(refused.ok);
    EXPECT_EQ(JsonText(refused.reply, "data"), "v1") << "a verified cached copy stands in";

    // The file has the usual frame, but "0000" can't equal an MD5 written as 32 hex digits. With
    // the server still refusing, the refusal itself must reach the caller.
    ASSERT_TRUE(Files::Write(DataPath("tbl"), std::string_view("{\"code\":1}|&&|0000")));
    Heard corrupt = PostAndWait("table", 0, "tbl", 0);
    EXPECT_EQ(corrupt.reply, (Json{{"code", 0}})) << "a cache file that fails its check counts as none";
    EXPECT_TRUE(log_.Has("获取本地缓存结果异常: tbl"));

    // Both '+' and '%' change meaning when unescaped, so this text only comes back whole if saving
    // and loading escape symmetrically.
    Json tricky = {{"text", "1+1=2, 100%"}};
    ASSERT_TRUE(transport_->SaveCache("obj", tricky));
    EXPECT_EQ(transport_->GetCacheData("obj"), tricky);
    ASSERT_TRUE(transport_->SaveCacheText("plain", R"({"a":"b"})"));
    EXPECT_EQ(transport_->GetCacheData("plain"), (Json{{"a", "b"}}));
    EXPECT_EQ(transport_->GetCacheData("../outside"), std::nullopt);
    transport_->ClearCache("obj");
    EXPECT_FALSE(Files::Exists(DataPath("obj")));
}

TEST_F(SignedTransportTest, ADownloadResumesAfterADroppedConnection) {
    std::string content;
    // Cycling letters make a resumed part that is joined at the wrong offset visible, unless the
    // shift is a multiple of 26.
    for (int i = 0; i < 20000; ++i) content.push_back(static_cast<char>('a' + i % 26));
    server_->PutFile("pack.bin", content);
    server_->AddFault("file", Fault::CutFile(6000));
    const std::string url = "http://game." + server_->domain() + "/uploadfiles/" + Device::AppIdentifier() + "/pack.bin";
    const std::string path = DataPath("dl/pack.bin.temp");

    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    auto record = [&](std::int64_t now, std::int64_t total) { reports.emplace_back(now, total); };
    transport_->DownloadFile(url, path, record);
    // Two requests are expected, the HEAD and the GET that gets cut. Waiting until nothing is in
    // flight as well keeps the file size from being read in the middle of a transfer.
    RunUntil([&] { return server_->Count("file") >= 2 && Http::InFlight() == 0; });
    Settle();
    const std::int64_t partial = static_cast<std::int64_t>(Files::Size(path).value_or(0));
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, 20000);
    for (const auto& r : reports) EXPECT_LT(r.first, r.second) << "no completion report for a cut transfer";

    reports.clear();
    transport_->DownloadFile(url, path, record);
    ASSERT_TRUE(RunUntil([&] { return !reports.empty() && reports.back().first == 20000; }));
    // The range starts at the first byte not yet on disk and its end is inclusive: with 6000 bytes
    // saved it would read bytes=6000-19999.
    EXPECT_EQ(server_->Last("file")->range, "bytes=" + std::to_string(partial) + "-19999");
    EXPECT_EQ(Files::ReadText(path), content);

    reports.clear();
    const int before = server_->Count("file");
    transport_->DownloadFile(url, path, record);
    ASSERT_TRUE(RunUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports, (std::vector<std::pair<std::int64_t, std::int64_t>>{{20000, 20000}}));
    EXPECT_EQ(server_->Count("file"), before + 1) << "only the HEAD: a complete file sends no GET";
}

}  // namespace
}  // namespace eng
