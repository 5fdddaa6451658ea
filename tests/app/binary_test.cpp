// Runs the game binary headless, as a player's script would, and checks what it leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// An exitCode of -1 means that the shell itself did not exit normally.
struct GameRun {
    int exitCode = -1;
    std::string output;
};

class BinaryTest : public ::testing::Test {
protected:
    // Process id and test name keep parallel runs apart. The folder is cleared first because a
    // killed run can leave one behind under a process id that is used again.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pd_binary_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the command through the shell and returns once it has ended. The arguments are pasted
    // in unquoted, so paths in them must hold no spaces. Each call overwrites out.txt, so the
    // output belongs to the latest run alone.
    GameRun Game(const std::string& args) {
        std::string log = (dir_ / "out.txt").string();
        // Run in the test's folder: a script's relative screenshot lands there. A run that
        // hangs is stopped and fails.
        std::string cmd = "cd " + dir_.string() + " && timeout 600 " + std::string(PD_BINARY_DIR) +
                          "/paperdoll --headless --data " + (dir_ / "data").string() + " " +
                          args + " > " + log + " 2>&1";
        GameRun r;
        int status = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only
        // after WIFEXITED holds.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(log);
        r.output.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }
    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is handed to the game.
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    // Compares bytes 1 to 3 of the eight read, which spell the format's name. A missing file or
    // one shorter than eight bytes fails the read and counts as no PNG.
    static bool IsPng(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        char sig[8] = {};
        in.read(sig, 8);
        return in && std::string(sig + 1, 3) == "PNG";
    }

    fs::path dir_;
};

TEST_F(BinaryTest, HeadlessRunWritesAScreenshotAndTheSaveFile) {
    fs::path shot = dir_ / "out.png";
    GameRun r = Game("--seconds 2 --screenshot " + shot.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(IsPng(shot));
    EXPECT_TRUE(fs::exists(dir_ / "data" / "Data.txt")) << r.output;
}

TEST_F(BinaryTest, AnAssetsFolderAddsToThePackedResources) {
    // An art pack may replace only some resources; the packed screens must still be found.
    fs::create_directories(dir_ / "pack");
    // The pack folder is empty, the extreme case: every screen has to come from the packed
    // resources.
    GameRun r = Game("--frames 30 --assets " + (dir_ / "pack").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("first scene"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("no template UIPrefab/UIAttire"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(dir_ / "data" / "Data.txt")) << r.output;
}

TEST_F(BinaryTest, ScriptScreenshotsAndQuits) {
    fs::path shot = dir_ / "mid.png";
    // No --seconds or --frames is passed, so it is the script's quit that has to end this run.
    std::string script = Write("s.txt", "wait 0.5\ntapxy 540 960\nscreenshot " + shot.string() + "\nquit\n");
    GameRun r = Game("--script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(IsPng(shot));
}

TEST_F(BinaryTest, BadInputNamesItsFaultAndExitsNonZero) {
    struct Case { std::string args; std::string says; };
    const Case cases[] = {
        {"--script " + Write("bad.txt", "wait 1\nhop\n"), "line 2: unknown command 'hop'"},
        {"--script " + Write("tap.txt", "tap Nowhere/At/All\n"), "no object on screen at Nowhere/At/All"},
        {"--script " + (dir_ / "missing.txt").string(), "cannot read script"},
        {"--script " + dir_.string(), "not a regular file"},
        {"--script " + Write("inf.txt", "wait inf\n"), "line 1: wait needs SECONDS"},
        {"--size 12", "--size needs WxH"},
        {"--frobnicate", "unknown option --frobnicate"},
    };
    for (const Case& c : cases) {
        GameRun r = Game(c.args);
        // EXPECT instead of ASSERT lets the remaining cases run after one fails; the arguments in
        // the message tell which one it was.
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST_F(BinaryTest, TheDressingScriptPlaysOnANewDataFolder) {
    // It closes the first-launch pop-ups itself, as its comment says.
    GameRun r = Game("--script " + std::string(PD_SOURCE_DIR) + "/tests/dressing/dress_three.script");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(IsPng(dir_ / "dressed.png"));
}

// Opened for reading, a FIFO waits for a writer: none of the data folder's files may be
// opened that way, and the save of that name is left as it is.
TEST_F(BinaryTest, FifosInTheDataFolderDoNotHoldStartUp) {
    const fs::path data = dir_ / "data";
    for (const char* name : {"Data.txt", "prefs.json", "device_id", "sdk_standin.json", "sdk_standin_uid.txt"})
        ASSERT_EQ(::mkfifo((data / name).c_str(), 0644), 0) << name;
    // An open that blocks would hold the game until timeout stops it, and the exit code would then
    // not be 0.
    GameRun r = Game("--seconds 2");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Data.txt cannot be read (" + (data / "Data.txt").string() + ": not a regular file)"),
              std::string::npos)
        << r.output;
    // Had the game put a new save in place of the FIFO, this would be a regular file; had it set
    // the unreadable one aside, the .bad name would exist.
    EXPECT_TRUE(fs::is_fifo(data / "Data.txt"));
    EXPECT_FALSE(fs::exists(data / "Data.txt.bad"));
}

TEST_F(BinaryTest, GalleryShowsTheToolkit) {
    fs::path shot = dir_ / "gallery.png";
    // Three frames are enough here: the test asks only that the gallery draws and leaves a
    // picture.
    GameRun r = Game("--gallery --frames 3 --screenshot " + shot.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(IsPng(shot));
}

}  // namespace
