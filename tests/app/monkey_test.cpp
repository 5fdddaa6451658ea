// A monkey plays the whole game headless: random taps on whatever can be pressed, taps and
// drags anywhere, typing and idling, for ten virtual minutes a run. Nothing may crash or
// throw (the sanitizer build aborts on any report), and the save loads afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "core/SaveFile.h"
#include "core/UIBase.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"
#include "tests/support/game_statics.h"
#include "tests/support/log_capture.h"

namespace {

namespace fs = std::filesystem;

// Measured on host.time(), not on the wall clock. The loop checks it between actions, so the last
// action may run somewhat past 600.
constexpr double kVirtualSeconds = 600;
constexpr float kStep = 0.1f;
// Now and then the monkey is put back on the main screen, or on one of the screens the main
// screen opens, from where every screen is a few taps away; deep lists would otherwise keep
// it on one screen.
constexpr double kHomeEvery = 40;
constexpr UIPanelType kStarts[] = {UIPanelType::UIAttire,  UIPanelType::UIDIY,      UIPanelType::UIPK,
                                   UIPanelType::UISetting, UIPanelType::UIAchieve,  UIPanelType::UIWardrobe,
                                   UIPanelType::UISignIn,  UIPanelType::UIDesire};
// A small off-screen frame: every frame is still drawn, at a hundredth of the cost.
constexpr int kWidth = 108, kHeight = 192;

// The seed also goes into the folder name and the test name, so no two runs may share one, even
// with different locales.
struct MonkeyRun {
    unsigned seed;
    const char* locale;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; otherwise
// it would print the struct's raw bytes.
void PrintTo(const MonkeyRun& run, std::ostream* out) { *out << "seed " << run.seed << ", " << run.locale; }

class MonkeyTest : public ::testing::TestWithParam<MonkeyRun> {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("pd_monkey_" + std::to_string(::getpid()) + "_" +
                                             std::to_string(GetParam().seed));
        fs::remove_all(root_);
        fs::create_directories(data());
        // Instant answers from the SDK stand-in keep ads and purchases within the run.
        std::ofstream(data() / "sdk_standin.json")
            << R"({"init":{"delayMs":0},"login":{"delayMs":0},"rewarded":{"delayMs":0},)"
               R"("interstitial":{"delayMs":0},"pay":{"delayMs":0}})";
        testsupport::ResetGameStatics();
        eng::Device::SetLocaleOverride(std::string(GetParam().locale));
    }
    void TearDown() override {
        eng::Device::SetLocaleOverride(std::nullopt);
        testsupport::ResetGameStatics();
        fs::remove_all(root_);
    }

    fs::path data() const { return root_ / "data"; }

    // Screen point (origin bottom left) of the centre of a widget; none when off screen.
    static std::optional<eng::Vec2> CentreOf(eng::SceneObject& o) {
        eng::Canvas* canvas = o.GetComponentInParent<eng::Canvas>();
        if (!canvas) return std::nullopt;
        eng::Vec2 corners[4];
        o.transform().GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so half their sum is the centre: (0, 0) and
        // (40, 20) give (20, 10).
        const eng::Vec2 p = eng::RectTransformUtility::WorldToScreenPoint(
            canvas->RenderCamera(), eng::Vec3((corners[0] + corners[2]) * 0.5f));
        if (p.x < 0 || p.y < 0 || p.x > eng::Screen::width() || p.y > eng::Screen::height()) return std::nullopt;
        return p;
    }
    // Walks the whole scene afresh for each use. The pointers are good only until the scene
    // changes, so the caller must not keep them across a step.
    static std::vector<eng::Selectable*> Pressable() {
        std::vector<eng::Selectable*> out;
        for (eng::SceneObject* root : eng::engine().Roots())
            for (eng::Selectable* s : root->GetComponentsInChildren<eng::Selectable>())
                if (s->isActiveAndEnabled() && s->IsInteractable()) out.push_back(s);
        return out;
    }

    // The step between down and up gives the game a frame with the pointer held; the second step
    // lets it react to the release before the next action.
    void Tap(GameHost& host, eng::Vec2 p) {
        eng::EventSystem::PointerDown(p.x, p.y);
        host.Step(kStep);
        eng::EventSystem::PointerUp(p.x, p.y);
        host.Step(kStep);
    }

    fs::path root_;
    // As a member it is built before SetUp and destroyed after TearDown, so lines logged during
    // boot and shutdown are caught too.
    testsupport::LogCapture failures_{eng::LogKind::Exception};  // exceptions and assertions
};

TEST_P(MonkeyTest, RandomPlayForTenMinutesBreaksNothing) {
    GameHost host;
    GameHost::Config config;
    config.options.headless = true;
    config.options.offline = true;  // nothing leaves the machine
    config.options.dataDir = data().string();
    config.options.width = kWidth;
    config.options.height = kHeight;
    config.assetsDir = std::string(PD_SOURCE_DIR) + "/assets";
    config.artDir = std::string(PD_BINARY_DIR) + "/art";
    ASSERT_TRUE(host.Boot(config));

    // All choices come from this one generator, so a seed replays the same play with the same
    // build. An added or removed draw shifts every choice after it.
    std::mt19937 random(GetParam().seed);
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    auto anywhere = [&] {
        return eng::Vec2{std::uniform_real_distribution<float>(0, kWidth)(random),
                         std::uniform_real_distribution<float>(0, kHeight)(random)};
    };
    std::set<int> screens;
    long actions = 0;
    double home = kHomeEvery;
    // The first logged failure ends play, leaving its cause near the end of the run; the check on
    // the time played then fails as well.
    while (host.time() < kVirtualSeconds && failures_.Lines().empty()) {
        ++actions;
        if (host.time() >= home) {
            // Advances by the fixed interval, so visits fall due at 40, 80, 120 seconds and so on,
            // however late the previous one was noticed.
            home += kHomeEvery;
            // The types are copied out first, so that no RemovePanel call runs while PanelList is
            // being walked.
            std::vector<UIPanelType> open;
            for (const auto& [type, panel] : UIBase::PanelList)
                if (type != UIPanelType::UIMain) open.push_back(type);
            for (UIPanelType type : open) UIBase::RemovePanel(type);
            host.Step(kStep);
            // In the other quarter of the cases the monkey carries on from the main screen.
            if (chance(75)) UIBase::LoadPanel(kStarts[random() % std::size(kStarts)], UIBase::UICanvas());
        }
        // Each chance applies to what the earlier ones left: 55% aim at a widget, 45% of the
        // remaining 45% (about 20%) tap anywhere, about 15% drag, and typing and idling get about
        // 5% each.
        if (chance(55)) {
            // Something a finger can reach: not covered by a panel above it.
            const std::vector<eng::Selectable*> pressable = Pressable();
            // After eight misses, or with nothing to press, the action ends without a step.
            // Virtual time then stands still, and the loop moves on through a later draw.
            for (int tries = 0; tries < 8 && !pressable.empty(); ++tries) {
                eng::SceneObject& target = pressable[random() % pressable.size()]->gameObject();
                const std::optional<eng::Vec2> p = CentreOf(target);
                if (!p) continue;
                const eng::RaycastResult hit = eng::EventSystem::Raycast(*p);
                eng::SceneObject* top = hit.gameObject.Get();
                // The topmost object may be the target itself or a descendant, such as the label
                // on a button; anything else covers it.
                if (!top || (top != &target && !top->IsChildOf(&target))) continue;
                Tap(host, *p);
                break;
            }
        } else if (chance(45)) {
            Tap(host, anywhere());
        } else if (chance(60)) {
            const eng::Vec2 from = anywhere(), to = anywhere();
            // Between 2 and 31 moves. With 4 moves from x 10 to x 50 the pointer visits 20, 30, 40
            // and 50, so the release happens where the last move ended.
            const int frames = 2 + static_cast<int>(random() % 30);
            eng::EventSystem::PointerDown(from.x, from.y);
            for (int f = 1; f <= frames; ++f) {
                const float t = static_cast<float>(f) / frames;
                eng::EventSystem::PointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
                host.Step(kStep);
            }
            eng::EventSystem::PointerUp(to.x, to.y);
            host.Step(kStep);
        } else if (chance(50)) {
            // Several scripts, a path-like name, a lone backslash, an empty string and an overlong
            // name. The text is sent whether or not an input field has the focus.
            static const char* const kTexts[] = {"Anna", "Вика", "미나", "สมใจ", "../../x", "\\", "",
                                                 "a very long name that does not fit anywhere at all"};
            eng::EventSystem::TextInput(kTexts[random() % std::size(kTexts)]);
            if (chance(50)) eng::EventSystem::KeyDown(chance(50) ? eng::UiKey::Return : eng::UiKey::Backspace);
            host.Step(kStep);
        } else {
            // From 0 to 89 steps, up to 8.9 virtual seconds in which only timers and animations
            // run.
            const int frames = static_cast<int>(random() % 90);
            for (int f = 0; f < frames; ++f) host.Step(kStep);
        }
        // Sampled once per action, so a panel that opens and closes within one action is missed.
        // The set feeds only the printed summary.
        for (const auto& [type, panel] : UIBase::PanelList) screens.insert(static_cast<int>(type));
    }
    const double played = host.time();
    // Shut down before the save is examined, so the checks below see the file as the finished game
    // leaves it.
    host.Shutdown();
    std::string names;
    for (int type : screens) names += " " + std::string(UIPanelTypeName(static_cast<UIPanelType>(type)));
    std::printf("monkey seed %u (%s): %ld actions in %.0f virtual seconds, %zu screens:%s\n", GetParam().seed,
                GetParam().locale, actions, played, screens.size(), names.c_str());

    EXPECT_TRUE(failures_.Lines().empty()) << "an exception or assertion was logged:\n" << failures_.All();
    EXPECT_GE(played, kVirtualSeconds);
    // ASSERT, because loading a save that does not exist would tell nothing more.
    ASSERT_TRUE(fs::exists(data() / "Data.txt"));
    EXPECT_TRUE(LoadPlayerData(data()).has_value());
    EXPECT_FALSE(fs::exists(data() / "Data.txt.bad"));
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest,
                         ::testing::Values(MonkeyRun{1, "en-US"}, MonkeyRun{2, "ru-RU"}, MonkeyRun{3, "ko-KR"},
                                           MonkeyRun{4, "th-TH"}),
                         [](const ::testing::TestParamInfo<MonkeyRun>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // locale with its hyphen cannot be part of one.
                             return "seed" + std::to_string(info.param.seed);
                         });

}  // namespace
