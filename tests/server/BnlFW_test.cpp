/*
 * Checks two jobs of the host object that Network hands out: advancing the server clock with the
 * engine's frames and sending error lines to the log endpoint. The tests feed it through
 * Engine::Step, HandleMessage or the engine's own log functions, and read the outcome from
 * cursertime or from the error logs the loopback server collected. The host remembers the previous
 * line, so the uploads depend on the order in which lines come in.
 */
#include "server/BnlFW.h"

#include <gtest/gtest.h>

#include "tests/server/server_fixture.h"

namespace BrenloFW {
namespace {

class BnlFWTest : public servertest::ServerFixture {
protected:
    BnlFW& Host() {
        BnlFW* host = net().GetBnlFW();
        EXPECT_TRUE(host);
        return *host;
    }
    // Runs until the server has `n` error logs, then a little longer.
    std::vector<std::string> Uploads(std::size_t n) {
        // The result is not asserted here: too few logs show up in the caller's comparison, and
        // Settle leaves time for one too many to arrive.
        RunUntil([&] { return server_->ErrorLogs().size() >= n; }, 200);
        Settle(10);
        return server_->ErrorLogs();
    }
};

TEST_F(BnlFWTest, TheClockGainsAtMostOneSecondPerFrame) {
    BnlFW& host = Host();
    net().cursertime = 100;
    // The 2.5 s frame adds one second and carries 1.5 over. The next frame brings no time of its
    // own and takes one more second from that, leaving lastdelta at 0.5.
    engine_->Step(2.5f);
    EXPECT_EQ(net().cursertime, 101);
    engine_->Step(0.0f);
    EXPECT_EQ(net().cursertime, 102);
    EXPECT_FLOAT_EQ(host.lastdelta, 0.5f);
}

TEST_F(BnlFWTest, RepeatedLinesAreDroppedAndOnlyErrorsTravel) {
    using K = eng::LogKind;
    struct Line {
        const char* text;
        K kind;
    };
    struct Case {
        const char* what;
        std::vector<Line> lines;
        std::size_t uploads;
    };
    // Text and kind together decide whether a line repeats the one before it. Lines that are not
    // uploaded count too: in E1, plain, E1 the last line follows "plain" and is sent again, giving
    // 2.
    const std::vector<Case> cases = {
        {"same error twice", {{"E1", K::Error}, {"E1", K::Error}}, 1},
        {"a plain line between", {{"E1", K::Error}, {"plain", K::Log}, {"E1", K::Error}}, 2},
        {"same text, other kind", {{"E1", K::Error}, {"E1", K::Exception}}, 2},
        {"warnings and plain lines stay", {{"W", K::Warning}, {"L", K::Log}}, 0},
        {"assert", {{"A1", K::Assert}}, 1},
        {"empty line", {{"", K::Error}}, 0},
    };
    for (const Case& c : cases) {
        Network::ResetInstance();
        engine_.reset();  // a fresh host: nothing remembered from the last case
        engine_ = std::make_unique<eng::Engine>();
        server_->ClearRequests();
        const std::size_t before = server_->ErrorLogs().size();
        BnlFW& host = Host();
        for (const Line& l : c.lines) host.HandleMessage(l.text, "", l.kind);
        EXPECT_EQ(Uploads(before + c.uploads).size() - before, c.uploads) << c.what;
    }
}

TEST_F(BnlFWTest, EngineErrorLinesReachTheLogEndpointWithTheDeviceBlock) {
    // The host has to exist before the first line is logged; its return value is not needed here.
    Host();
    eng::LogError("UIAttire: no widget at BG/topRight");
    eng::LogError("UIAttire: no widget at BG/topRight");
    eng::LogEmit(eng::LogKind::Assert, "index in range", "at Step");
    std::vector<std::string> logs = Uploads(2);
    ASSERT_EQ(logs.size(), 2u);
    // Both uploads are in flight together, so they may arrive in either order.
    if (logs[0].rfind("Assert: ", 0) == 0) std::swap(logs[0], logs[1]);
    EXPECT_EQ(logs[0].rfind("deviceName: ", 0), 0u) << logs[0];
    EXPECT_NE(logs[0].find("\noperatingSystem:"), std::string::npos);
    EXPECT_NE(logs[0].find("\n\nError: UIAttire: no widget at BG/topRight\nstack trace: "), std::string::npos) << logs[0];
    // The device block heads the first upload and is left out of the second, so this text can be
    // compared whole.
    EXPECT_EQ(logs[1], "Assert: index in range\nstack trace: at Step");
    auto seen = server_->Last("log");
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->signOk);
}

}  // namespace
}  // namespace BrenloFW
