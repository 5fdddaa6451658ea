#include "server/devpanels/FPSCounter.h"

#include <gtest/gtest.h>

#include <string>

#include "devpanels_fixture.h"
#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace devpanelstest {
namespace {

using BrenloFW::FPSCounter;
using BrenloFW::GUIType;

class FPSCounterTest : public DevPanelsTest {
protected:
    void SetUp() override {
        DevPanelsTest::SetUp();
        wasDebug_ = FPSCounter::debugBuild;
        FPSCounter::debugBuild = true;
    }
    void TearDown() override {
        // The flag is static and outlives the test, so the saved value goes back even after a test
        // has changed it.
        FPSCounter::debugBuild = wasDebug_;
        DevPanelsTest::TearDown();
    }
    FPSCounter* OpenCounter() {
        overlay_ = Open("DevFPSCounter");
        return overlay_ ? overlay_->GetComponent<FPSCounter>() : nullptr;
    }
    void Run(float seconds, int fps) {
        for (int i = 0; i < static_cast<int>(seconds * fps); ++i) engine_->Step(1.0f / fps);
    }
    // Needs an overlay from OpenCounter and a path that exists; neither is checked here.
    std::string TextAt(const std::string& path) { return overlay_->FindChild(path)->GetComponent<eng::Text>()->text; }
    bool Shown(const std::string& path) { return overlay_->FindChild(path)->activeSelf(); }

    eng::SceneObject* overlay_ = nullptr;
    bool wasDebug_ = false;
};

TEST_F(FPSCounterTest, GradientRunsFromRedOverYellowToGreen) {
    FPSCounter* counter = OpenCounter();
    ASSERT_NE(counter, nullptr);
    struct Case {
        float fps;
        eng::Color colour;
    };
    // Red holds up to 15 and green from 60 on; yellow sits midway at (15 + 60) / 2 = 37.5. At
    // 48.75, halfway from yellow to green, red has dropped to 0.5 while green stays at 1.
    const Case cases[] = {{0, {1, 0, 0, 1}}, {15, {1, 0, 0, 1}}, {37.5f, {1, 1, 0, 1}}, {48.75f, {0.5f, 1, 0, 1}},
                          {60, {0, 1, 0, 1}}, {120, {0, 1, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        const eng::Color got = counter->EvaluateGradient(c.fps);
        EXPECT_NEAR(got.r, c.colour.r, 1e-4);
        EXPECT_NEAR(got.g, c.colour.g, 1e-4);
        EXPECT_NEAR(got.b, c.colour.b, 1e-4);
    }
}

TEST_F(FPSCounterTest, RunningFiguresFollowTheFrameRateAndTheBenchmarkShowsResults) {
    FPSCounter* counter = OpenCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(FPSCounter::instance.Get(), counter);
    EXPECT_TRUE(Shown("Running"));
    EXPECT_FALSE(Shown("Results"));

    Run(1.0f, 60);
    EXPECT_NEAR(counter->currentFPS, 60, 0.5);
    Run(1.0f, 20);
    EXPECT_NEAR(counter->currentFPS, 20, 0.5);
    EXPECT_NEAR(counter->minimumFPS, 20, 0.5);
    EXPECT_NEAR(counter->maximumFPS, 60, 0.5);
    EXPECT_GT(counter->averageFPS, 20);
    EXPECT_LT(counter->averageFPS, 60);
    // rfind from position 0 is a prefix test; it fixes the leading digit and lets the rest vary.
    EXPECT_EQ(TextAt("Running/minimum").rfind("Min: 2", 0), 0u) << TextAt("Running/minimum");
    EXPECT_EQ(TextAt("Running/maximum").rfind("Max: 6", 0), 0u) << TextAt("Running/maximum");

    counter->StopBenchmark();
    EXPECT_FALSE(Shown("Running"));
    EXPECT_TRUE(Shown("Results"));
    EXPECT_EQ(TextAt("Results/title"), "BENCHMARK RESULTS");
    EXPECT_EQ(TextAt("Results/average").rfind("AVERAGE FPS: ", 0), 0u);

    counter->StartBenchmark();
    EXPECT_TRUE(Shown("Running"));
    EXPECT_EQ(counter->maximumFPS, 0);
    EXPECT_EQ(TextAt("Running/average"), "");

    Run(0.5f, 60);
    // The flag is a request: the next frame carries it out, clears it and leaves the average at 0.
    counter->reset = true;
    Frame();
    EXPECT_FALSE(counter->reset);
    EXPECT_EQ(counter->averageFPS, 0);

    counter->displayType = GUIType::DisplayNothing;
    Frame();
    EXPECT_FALSE(Shown("Running"));
    EXPECT_FALSE(Shown("Results"));

    engine_->Destroy(overlay_);
    Frame();
    EXPECT_EQ(FPSCounter::instance.Get(), nullptr);
}

TEST_F(FPSCounterTest, ItsFirstFrameAsksForItsRateWithoutVsyncAndItsKeyTogglesTheRunningDisplay) {
    eng::Application::targetFrameRate = -1;
    eng::Application::vSyncCount = 1;
    FPSCounter* counter = OpenCounter();
    ASSERT_NE(counter, nullptr);
    Frame();
    EXPECT_EQ(eng::Application::targetFrameRate, counter->Rate);
    EXPECT_EQ(eng::Application::vSyncCount, 0);
    eng::Application::targetFrameRate = -1;
    ASSERT_TRUE(Shown("Running"));

    auto press = [&](eng::UiKey key) {
        eng::EventSystem::KeyDown(key);
        Frame();
        Frame();  // the next frame applies the display
    };
    press(eng::UiKey::Backspace);
    EXPECT_EQ(counter->displayType, GUIType::DisplayNothing);
    EXPECT_FALSE(Shown("Running"));
    press(eng::UiKey::Return);  // not its key
    EXPECT_FALSE(Shown("Running"));
    press(eng::UiKey::Backspace);
    EXPECT_TRUE(Shown("Running"));

    counter->acceptInput = false;
    press(eng::UiKey::Backspace);
    EXPECT_TRUE(Shown("Running"));

    counter->acceptInput = true;
    counter->StopBenchmark();
    press(eng::UiKey::Backspace);
    EXPECT_EQ(counter->displayType, GUIType::DisplayResults) << "the results screen keeps the key";
    EXPECT_TRUE(Shown("Results"));
}

TEST_F(FPSCounterTest, OutsideADebugBuildNothingShowsOrCounts) {
    // Replaces the fixture's true before the overlay opens, so its first frame already sees the
    // flag off.
    FPSCounter::debugBuild = false;
    FPSCounter* counter = OpenCounter();
    ASSERT_NE(counter, nullptr);
    Run(1.0f, 60);
    EXPECT_FALSE(Shown("Running"));
    EXPECT_FALSE(Shown("Results"));
    EXPECT_EQ(counter->currentFPS, 0);
}

}  // namespace
}  // namespace devpanelstest
