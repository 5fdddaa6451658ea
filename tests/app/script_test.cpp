/*
 * Parses short scripts and plays them on a clock that the tests advance by hand, so nothing waits
 * in real time. The ScriptParse tests look at ParseScript alone: its exact error text, and the
 * commands it yields. The ScriptRunner tests hand the commands to a runner, call Tick with a
 * growing time, and compare the strings FakeHost has collected or the error the runner reports.
 */
#include "app/script.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptParse, BadLinesNameTheirLine) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"wait\n", "line 1: wait needs SECONDS (a number, 0 or more)"},
        {"wait -1", "line 1: wait needs SECONDS (a number, 0 or more)"},
        {"# comment\n\nwait 1\ntapxy 10", "line 4: tapxy needs X Y"},
        {"tapxy 10 abc", "line 1: tapxy needs X Y"},
        {"drag 1 2 3 4", "line 1: drag needs X1 Y1 X2 Y2 SECONDS"},
        {"tap", "line 1: tap needs a scene PATH"},
        {"screenshot", "line 1: screenshot needs a FILE"},
        {"quit now", "line 1: quit takes no arguments"},
        {"wait 1\nhop 3", "line 2: unknown command 'hop'"},
        // A wait or drag without end would hold a headless run for ever.
        {"wait inf", "line 1: wait needs SECONDS (a number, 0 or more)"},
        {"wait nan", "line 1: wait needs SECONDS (a number, 0 or more)"},
        {"wait 1e300", "line 1: wait needs SECONDS (a number, 0 or more)"},
        {"drag 0 0 10 10 inf", "line 1: drag needs X1 Y1 X2 Y2 SECONDS"},
        {"tapxy 1e40 0", "line 1: tapxy needs X Y"},
    };
    for (const Case& c : cases) {
        ScriptParse p = ParseScript(c.text);
        EXPECT_EQ(p.error, c.error) << c.text;
        // One bad line voids the whole script, so the good "wait 1" before "hop 3" is not handed
        // out either.
        EXPECT_TRUE(p.commands.empty());
    }
}

TEST(ScriptParse, PathsKeepBlanksAndParentheses) {
    // The blanks and the carriage return at the end of the tap line must go, while the blank
    // inside "Scroll View" stays.
    ScriptParse p = ParseScript("tap CanvasUI/UIAttire/BG/Scroll View/Item (3)  \r\nwait 0.5\nquit\n");
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.commands.size(), 3u);
    EXPECT_EQ(p.commands[0].text, "CanvasUI/UIAttire/BG/Scroll View/Item (3)");
    EXPECT_DOUBLE_EQ(p.commands[1].seconds, 0.5);
    EXPECT_EQ(p.commands[2].kind, ScriptCommand::Kind::Quit);
}

// Records each call as one string, with coordinates cut to whole numbers so they compare exactly.
// CentreOf leaves no event and knows only the path "A/B".
struct FakeHost : ScriptHost {
    std::vector<std::string> events;
    void PointerDown(float x, float y) override { events.push_back("down " + std::to_string(int(x)) + " " + std::to_string(int(y))); }
    void PointerMove(float x, float y) override { events.push_back("move " + std::to_string(int(x)) + " " + std::to_string(int(y))); }
    void PointerUp(float x, float y) override { events.push_back("up " + std::to_string(int(x)) + " " + std::to_string(int(y))); }
    std::optional<std::pair<float, float>> CentreOf(const std::string& path) override {
        if (path == "A/B") return std::pair{100.f, 200.f};
        return std::nullopt;
    }
    bool Screenshot(const std::string& file) override { events.push_back("shot " + file); return true; }
};

TEST(ScriptRunner, PlaysCommandsOnVirtualTime) {
    ScriptParse p = ParseScript("tap A/B\nwait 1\ndrag 0 0 100 0 0.5\nscreenshot s.png\nquit\n");
    ASSERT_TRUE(p.ok());
    ScriptRunner runner(p.commands);
    FakeHost host;
    double t = 0;
    for (int frame = 0; frame < 200 && !runner.quitRequested(); ++frame, t += 1.0 / 60) ASSERT_TRUE(runner.Tick(t, host));
    // Down and up of the tap, down and up of the drag and the screenshot make five, so six demands
    // at least one move during the drag.
    ASSERT_GE(host.events.size(), 6u);
    EXPECT_EQ(host.events[0], "down 100 200");
    EXPECT_EQ(host.events[1], "up 100 200");
    EXPECT_EQ(host.events[2], "down 0 0");
    EXPECT_EQ(host.events[host.events.size() - 2], "up 100 0");
    EXPECT_EQ(host.events.back(), "shot s.png");
    EXPECT_TRUE(runner.quitRequested());
}

TEST(ScriptRunner, ALastWaitIsHonoured) {
    ScriptRunner runner(ParseScript("tapxy 1 1\nwait 2\n").commands);
    FakeHost host;
    double t = 0;
    int frames = 0;
    for (; frames < 1000 && !runner.finished(); ++frames, t += 1.0 / 60) ASSERT_TRUE(runner.Tick(t, host));
    EXPECT_TRUE(runner.finished());
    // The loop adds a frame to t after the Tick that finishes the script; the tolerance is three
    // frames.
    EXPECT_NEAR(t, 2 + 1.0 / 60, 0.05);  // the tap's frame, then two seconds
    EXPECT_EQ(host.events, (std::vector<std::string>{"down 1 1", "up 1 1"}));
}

TEST(ScriptRunner, TapOnMissingPathFails) {
    ScriptRunner runner(ParseScript("wait 0\ntap Nowhere/Button").commands);
    FakeHost host;
    runner.Tick(0, host);
    EXPECT_FALSE(runner.Tick(0.02, host));
    EXPECT_EQ(runner.error(), "line 2: no object on screen at Nowhere/Button");
}

}  // namespace
