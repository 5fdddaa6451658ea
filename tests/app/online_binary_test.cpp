// The game binary against the stand-in game server program, both as a player runs them:
// the server writes its settings line, the game finds it in its data folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/json/json.h"

namespace fs = std::filesystem;

namespace {

// A file that does not exist reads as an empty string; StartServer's waiting loop relies on that.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class OnlineBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pd_online_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    // The server is stopped first, so that it is not still writing its state while the folder is
    // being removed.
    void TearDown() override {
        StopServer();
        fs::remove_all(dir_);
    }

    // Starts build/gameserver on a free port, writing its settings line into the game's
    // data folder as a player would.
    void StartServer() {
        const fs::path out = dir_ / "server.txt";
        const fs::path settings = dir_ / "data" / "BnlFWSettings.json";
        // On a restart the previous server's line would end the wait below at once, and the game
        // would be sent to a port that is no longer served.
        fs::remove(settings);
        server_ = ::fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            // The child leaves through _exit if a redirect or execl fails, so it does not run the
            // test program's exit handlers or flush its copied buffers.
            const std::string exe = std::string(PD_BINARY_DIR) + "/gameserver";
            const std::string state = (dir_ / "state").string();
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(out.c_str(), "a", stderr)) ::_exit(127);
            ::execl(exe.c_str(), exe.c_str(), "--port", "0", "--state", state.c_str(), "--settings-file",
                    settings.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Waits at least five seconds in all (500 times 10 ms). A file that is still empty or does
        // not hold a whole object fails the check below, which prints the server's output.
        for (int i = 0; i < 500 && ReadAll(settings).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(eng::Json::parse(ReadAll(settings), nullptr, false).is_object()) << ReadAll(out);
    }
    void StopServer() {
        // Makes a second call harmless, as when TearDown follows a stop in the test. It also
        // matters for -1, because kill with that id signals every process it may reach.
        if (server_ <= 0) return;
        ::kill(server_, SIGTERM);
        int status = 0;
        ::waitpid(server_, &status, 0);
        server_ = -1;
    }
    std::string Game(const std::string& args) {
        const std::string log = (dir_ / "game.txt").string();
        const std::string cmd = std::string(PD_BINARY_DIR) + "/paperdoll --headless --data " + (dir_ / "data").string() +
                                " " + args + " > " + log + " 2>&1";
        // EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns a string.
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return ReadAll(log);
    }
    eng::Json State() {
        return eng::Json::parse(ReadAll(dir_ / "state" / "state.json"), nullptr, false);
    }

    fs::path dir_;
    pid_t server_ = -1;
};

TEST_F(OnlineBinaryTest, AFirstLaunchLogsInAndTheServerKeepsTheSessionOverARestart) {
    StartServer();
    const std::string first = Game("--seconds 10");
    // Read while the server is still running, so it must have written the account to disk by the
    // time the game exits.
    const eng::Json state = State();
    ASSERT_TRUE(state.is_object()) << first;
    ASSERT_EQ(state["accounts"].size(), 1u) << first;
    const std::string guest = state["accounts"].begin().key();
    EXPECT_TRUE(state["accounts"][guest].contains("blob")) << "the session record was uploaded\n" << first;
    // The guest id is also the default value, so an account without any pwdHash fails here as
    // well.
    EXPECT_NE(state["accounts"][guest].value("pwdHash", guest), guest) << "the password is kept only as a digest";
    EXPECT_NE(first.find("进入游戏"), std::string::npos) << first;
    EXPECT_NE(first.find("BnlFWSettings: using the settings in"), std::string::npos) << first;
    EXPECT_EQ(first.find(guest), std::string::npos) << "the guest id is the password: " << first;

    // The state outlives the server: a second launch finds its save and ends the chain there.
    StopServer();
    // The new server gets the same state folder, and the game keeps the same data folder.
    StartServer();
    const std::string second = Game("--seconds 10");
    EXPECT_NE(second.find("进入游戏"), std::string::npos) << second;
    EXPECT_EQ(second.find("获取服务器时间"), std::string::npos) << second;
    // Still one account: the second launch came back as the same guest and did not register
    // another.
    EXPECT_EQ(State()["accounts"].size(), 1u);
}

}  // namespace
