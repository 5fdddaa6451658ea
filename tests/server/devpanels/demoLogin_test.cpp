/*
 * Follows the login screen from the guest login in the SDK, through the member host and the server
 * list, to the area login. Opening the screen starts the chain, so SDK settings and server faults
 * must be in place before Open. SDK answers come from another thread, so waits go through
 * UntilWithSdk, which lets due answers arrive before it checks. The tests compare the order of log
 * lines with the request counts, steer the chain with refusals, and close the screen while an
 * answer is still pending.
 */
#include "server/devpanels/demoLogin.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "devpanels_fixture.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "server/Config.h"

namespace devpanelstest {
namespace {

using Fault = testsupport::TestGameServer::Fault;

class DemoLoginTest : public DevPanelsTest {
protected:
    std::string Guest() { return sdk_->GuestUserId(); }
    // The nickname line comes late in the chain but not last; a test that needs the loading line
    // after it must settle for a few frames.
    bool ChainDone() { return UntilWithSdk([&] { return lines_.Has("nickname = "); }); }
};

TEST_F(DemoLoginTest, ReplaysTheLoginChainForANewGuest) {
    // The first guest login fails and the retry succeeds, so the log below holds both a failure
    // and a success line.
    ConfigureSdk({{"login", {{"delayMs", 0}, {"failFirst", 1}}}});
    Open("DevLogin");
    ASSERT_TRUE(ChainDone()) << lines_.All();
    Settle(6);

    // Each step's line after the one before it.
    int at = 0;
    for (const char* line : {"拿到数据", "游客登录中...", "StarLogin", "游客登录失败", "游客登录成功",
                             "LoginServer total:", "登录失败   value  -1  需要注册", "Getting the server list... total:",
                             "Get server ...", "Get server success...", "nickname = Player", "Load data... total:"}) {
        // The search starts after the previous hit, which enforces the order. A missing line
        // leaves the position unchanged, so the later ones are still checked and reported.
        const int found = lines_.Find(line, at);
        EXPECT_GE(found, 0) << line << "\n" << lines_.All();
        at = found < 0 ? at : found + 1;
    }
    EXPECT_TRUE(server_->HasAccount(Guest()));
    // The first login is refused as unknown, the registration follows, and the second login
    // succeeds.
    EXPECT_EQ(server_->Count("login"), 2);
    EXPECT_EQ(server_->Count("reg"), 1);
    EXPECT_EQ(server_->Count("serlist2"), 1);
    EXPECT_EQ(server_->Count("arealogin"), 1);
    EXPECT_EQ(server_->Last("arealogin")->host, "s4");
    // The guest id serves as both account name and password.
    EXPECT_EQ(server_->Last("login")->query["mname"], Guest());
    EXPECT_EQ(server_->Last("login")->query["pass"], Guest());
    EXPECT_EQ(net().userdata.scode, "s4");
    EXPECT_FALSE(net().userdata.secret.empty());
}

// How the member host's answers steer the chain, one fresh guest and server per case.
struct SteerCase {
    const char* name;
    // Runs before the screen opens. A plain function pointer is enough because the lambdas in the
    // table capture nothing.
    void (*setup)(testsupport::TestGameServer& server, const std::string& guest);
    int logins, registrations, refusalLines;
    bool reachesArea;
};

// gtest finds this by name lookup and prints the case name; without it a failure would show the
// raw bytes of the struct.
void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }

class DemoLoginSteering : public DemoLoginTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(DemoLoginSteering, LoginAndRegistrationAnswersSteerTheChain) {
    const SteerCase& c = GetParam();
    c.setup(*server_, Guest());
    Open("DevLogin");
    // A chain that stops early never logs the nickname, so there the first login is the only thing
    // to wait for. The long settle then gives an unwanted retry time to appear.
    if (c.reachesArea) ASSERT_TRUE(ChainDone()) << lines_.All();
    else ASSERT_TRUE(UntilWithSdk([&] { return server_->Count("login") > 0; }));
    Settle(20);
    EXPECT_EQ(server_->Count("login"), c.logins);
    EXPECT_EQ(server_->Count("reg"), c.registrations);
    EXPECT_EQ(server_->Count("arealogin"), c.reachesArea ? 1 : 0);
    EXPECT_EQ(lines_.CountExact("logon Value -1"), c.refusalLines);
}

// First row: login refused with -1, registration refused with -2 because the name is taken, second
// login accepted, so 2 logins and 1 registration. Second row: the registration is refused with -1
// and sent again before the login, giving 2 and 2. Third row: the account has another password,
// and that refusal is not -1, so nothing is registered or retried.
INSTANTIATE_TEST_SUITE_P(
    Answers, DemoLoginSteering,
    ::testing::Values(
        SteerCase{"ExistingAccountLogsInOnce",
                  [](testsupport::TestGameServer& s, const std::string& g) {
                      s.AddAccount(g, g);
                      s.AddFault("login", Fault::Refuse(-1));
                      s.AddFault("reg", Fault::Refuse(-2));
                  },
                  2, 1, 1, true},
        SteerCase{"OtherRefusalRegistersAgain",
                  [](testsupport::TestGameServer& s, const std::string&) { s.AddFault("reg", Fault::Refuse(-1)); },
                  2, 2, 1, true},
        SteerCase{"WrongPasswordEndsTheChain",
                  [](testsupport::TestGameServer& s, const std::string& g) { s.AddAccount(g, "someone-else"); },
                  1, 0, 0, false}),
    [](const ::testing::TestParamInfo<SteerCase>& info) { return std::string(info.param.name); });

TEST_F(DemoLoginTest, ButtonOperationsAskForTimeBannerAndClose) {
    eng::SceneObject* screen = Open("DevLogin");
    auto* login = screen->GetComponent<demoLogin>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->progress && login->txtTips && login->txtVersion);
    EXPECT_EQ(login->timer, 5.0f);
    ASSERT_TRUE(ChainDone());

    ASSERT_TRUE(login->CallMethod("SetBuildData"));
    ASSERT_TRUE(RunUntil([&] { return lines_.Has("Get use First build time total:"); })) << lines_.All();
    EXPECT_EQ(server_->Count("date"), 1);

    // Drops the calls made during login, so the search finds only the banner this operation
    // creates.
    sdk_->ClearCalls();
    ASSERT_TRUE(login->CallMethod("EnterGameToMain"));
    const auto banners = sdk_->CallsTo("CreateBanner");
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].args, (std::vector<std::string>{"320", "50", "false", "10", "0"}));

    ASSERT_TRUE(login->CallMethod("CloseUI"));
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(login->GetMacAddress(), "");
}

TEST_F(DemoLoginTest, AScreenClosedBeforeTheGuestAnswerStartsNoLogin) {
    ConfigureSdk({{"login", {{"delayMs", 50}}}});
    // On a manual clock the 50 ms answer stays pending until AdvanceClock, so the screen is sure
    // to be gone before it comes.
    sdk_->UseManualClock(true);
    eng::SceneObject* screen = Open("DevLogin");
    sdk_->WaitIdle();
    ASSERT_TRUE(UntilWithSdk([&] { return lines_.Has("StarLogin"); }));
    engine_->Destroy(screen);
    Frame();
    sdk_->AdvanceClock(std::chrono::milliseconds(100));
    sdk_->WaitIdle();
    // Proves that the late answer was really delivered; without it, zero logins could just mean
    // that no answer had come.
    ASSERT_NE(sdk_->Calls().back().method.find("onSuccess"), std::string::npos) << "the guest answer came after the close";
    Settle(8);
    EXPECT_EQ(server_->Count("login"), 0);
    EXPECT_FALSE(lines_.Has("游客登录成功"));
}

}  // namespace
}  // namespace devpanelstest
