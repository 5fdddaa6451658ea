#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/CoreComponents.h"
#include "core/GameManager.h"
#include "core/SaveFile.h"
#include "core/UIBase.h"
#include "core/UIManager.h"
#include "core/UIModel.h"
#include "dressing/DressingComponents.h"
#include "dressing/UIAttire.h"
#include "dressing/UIAttireShowItem.h"
#include "platform/android/desktop_sdk.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/files/files.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/render/renderer.h"
#include "platform/render/text.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"
#include "tables/SlotTables.h"
#include "tests/support/game_statics.h"
#include "tests/support/log_capture.h"
#include "tests/support/screen_point.h"

namespace testsupport {

namespace fs = std::filesystem;

constexpr std::int64_t kDayMs = 86'400'000;
constexpr long kToday = 20'100;

// The whole game, headless, on a fresh data folder: the first scene from assets/Scenes/Main,
// the placeholder art pack, the desktop SDK stand-in with instant answers, a fixed clock.
// Taps go through the UI's pointer injection at the centre of an object found by path.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("dressing_test_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(data());
        eng::Device::SetPersistentDataPath(data().string());
        eng::Device::SetClock([] { return std::int64_t(kToday) * kDayMs + 7'200'000; });
        eng::Device::SetLocaleOverride(std::string("en-US"));
        eng::Device::ForceReachability(true);
        eng::Device::SetHeadless(true);
        // Decoding the art pack is most of a boot: the cache is kept from test to test
        // (setting the roots clears it).
        const std::vector<std::string> roots{std::string(PD_SOURCE_DIR) + "/assets", std::string(PD_BINARY_DIR) + "/art"};
        if (eng::Resources::Roots() != roots) eng::Resources::SetRoots(roots);
        eng::Screen::SetSize(1080, 1920);
        ResetGameStatics();
        sdk_ = eng::android::DesktopSdk::Install(data().string());
        Configure({});
    }
    void TearDown() override {
        Shutdown();
        sdk_->Uninstall();
        sdk_.reset();
        ResetGameStatics();
        // Text and sound open themselves on first use; close them so each test leaves nothing.
        eng::TextEngine::Shutdown();
        eng::AudioSystem::Shutdown();
        if (renderer_) eng::Renderer::Shutdown();
        eng::Screen::SetSize(0, 0);
        eng::Device::SetClock(nullptr);
        eng::Device::SetLocaleOverride(std::nullopt);
        eng::Device::ForceReachability(std::nullopt);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path data() const { return root_ / "data"; }

    // Stand-in behaviour on top of instant answers (keys of platform/android/README.md).
    void Configure(eng::Json extra) {
        eng::Json settings = {{"init", {{"delayMs", 0}}},
                              {"login", {{"delayMs", 0}}},
                              {"rewarded", {{"delayMs", 0}}},
                              {"interstitial", {{"delayMs", 0}}}};
        if (extra.is_object()) settings.merge_patch(extra);
        ASSERT_TRUE(sdk_->Configure(settings));
    }

    // A drawing screen, for screenshots; call before Boot.
    void WithRenderer() {
        eng::RenderConfig rc;
        rc.headless = true;
        renderer_ = eng::Renderer::Init(rc);
        ASSERT_TRUE(renderer_);
        eng::TextEngine::Init();
        eng::Screen::SetSize(0, 0);
    }

    // Builds the first scene as the game binary does and runs until the dress-up screen has
    // listed its first category.
    void Boot() {
        engine_ = std::make_unique<eng::Engine>();
        eng::RegisterUiComponents();
        RegisterCoreComponents();
        RegisterDressingComponents();
        eng::UiSystem::Install();
        ASSERT_TRUE(eng::Templates::InstantiateScene("Scenes/Main"));
        StepUntil([] { return UIAttire::content && UIAttire::content->ChildCount() > 0; }, 2.0);
        Settle();
        if (closeLaunchPanels) {
            // A first launch opens the lucky draw (and later launches the sign-in) over the
            // dress-up screen; these tests play the screen below, as a player who closed them.
            UIBase::RemovePanel(UIPanelType::UILuckdraw);
            UIBase::RemovePanel(UIPanelType::UISignIn);
            Settle();
        }
    }
    bool closeLaunchPanels = true;
    void Shutdown() {
        engine_.reset();
        eng::EventSystem::Reset();
        ResetGameStatics();
    }
    // Ends the run and forgets its record: the next Boot is a first launch again.
    void ShutdownAndWipe() {
        Shutdown();
        std::error_code ec;
        fs::remove(data() / "Data.txt", ec);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step(1.0f / 60);
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }
    // Photos and designs are encoded and written in the background, in wall time: waits for
    // every pending write, then steps a frame so screens waiting on them carry on.
    void WaitForPhotoWrites() {
        eng::Files::WaitForWrites();
        Step();
    }
    template <class Pred>
    bool StepUntil(Pred pred, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    // Lets the stand-in deliver what is due and the game take it from its queue.
    void Settle(int frames = 3) {
        sdk_->WaitIdle();
        Step(frames);
    }

    eng::SceneObject* Find(const std::string& path) { return engine_->Find(path); }
    eng::SceneObject* Screen() { return UIBase::GetPanelObject(UIPanelType::UIAttire); }
    UIModel& Doll() { return *UIAttire::uimodel.Get(); }

    // A finger tap at the on-screen centre of `object`: press, one frame, release, one frame.
    void Tap(eng::SceneObject* object) {
        ASSERT_NE(object, nullptr);
        const std::optional<eng::Vec2> p = ScreenCentreOf(*object);
        ASSERT_TRUE(p) << object->Path() << " is on no canvas";
        eng::EventSystem::PointerDown(p->x, p->y);
        Step();
        eng::EventSystem::PointerUp(p->x, p->y);
        Step();
    }
    void TapPath(const std::string& path) {
        eng::SceneObject* o = Screen() ? Screen()->FindChild(path) : nullptr;
        ASSERT_NE(o, nullptr) << path;
        Tap(o);
    }
    // Switches to a category tab and waits for its list.
    void ShowTab(const std::string& slot) {
        TapPath("BG/tabs/" + slot);
        StepSeconds(0.5);
    }
    // The listed button of an item id; nullptr when the current list lacks it.
    UIAttireShowItem* Cell(const std::string& id) {
        if (!UIAttire::content) return nullptr;
        for (const auto& child : UIAttire::content->children())
            if (auto* item = child->GetComponent<UIAttireShowItem>(); item && !child->IsDestroying() && item->Key() == id)
                return item;
        return nullptr;
    }
    // Scrolls the item list until the cell sits wholly inside the viewport, as a player would.
    void ScrollIntoView(eng::SceneObject& cell) {
        eng::SceneObject* viewport = Screen()->FindChild("BG/Scroll View/Viewport");
        auto* scroll = Screen()->FindChild("BG/Scroll View")->GetComponent<eng::ScrollRect>();
        ASSERT_TRUE(viewport && scroll);
        auto inside = [&] {
            eng::Vec2 v[4], c[4];
            viewport->transform().GetWorldCorners(v);
            cell.transform().GetWorldCorners(c);
            return c[0].y >= v[0].y - 0.5f && c[1].y <= v[1].y + 0.5f;
        };
        for (int i = 0; i <= 40 && !inside(); ++i) {
            scroll->StopMovement();
            scroll->SetVerticalNormalizedPosition(1.0f - i / 40.0f);
            eng::UiSystem::RunLayout();
        }
        ASSERT_TRUE(inside()) << cell.Path();
        Step();
    }
    void TapItem(const std::string& id) {
        UIAttireShowItem* cell = Cell(id);
        ASSERT_NE(cell, nullptr) << id;
        ScrollIntoView(cell->gameObject());
        Tap(&cell->gameObject());
    }
    std::size_t ListSize() {
        std::size_t n = 0;
        if (UIAttire::content)
            for (const auto& child : UIAttire::content->children()) n += !child->IsDestroying();
        return n;
    }

    bool Shown(ModelType t) { return Doll().Layer(t)->gameObject().activeSelf(); }
    std::string Wears(ModelType t) {
        eng::Image* layer = Doll().Layer(t);
        return layer->gameObject().activeSelf() && layer->sprite ? layer->sprite->name : std::string();
    }

    // Items of a slot whose lock code is `code`, in id order.
    static std::vector<std::string> ItemsWithCode(ModelType slot, double code) {
        std::vector<SlotItem> rows = SlotItems(static_cast<int>(slot));
        std::sort(rows.begin(), rows.end(), [](const SlotItem& a, const SlotItem& b) { return a.id < b.id; });
        std::vector<std::string> out;
        for (const SlotItem& row : rows)
            if (row.unlock == code) out.push_back(row.resourceid);
        return out;
    }

    std::vector<std::string> Calls(std::string_view method) {
        std::vector<std::string> out;
        for (const auto& call : sdk_->CallsTo(method)) out.push_back(call.Text());
        return out;
    }
    PlayerData Saved() {
        std::optional<PlayerData> d = LoadPlayerData(data());
        EXPECT_TRUE(d.has_value());
        return d.value_or(PlayerData{});
    }

    LogCapture log_;
    fs::path root_;
    std::shared_ptr<eng::android::DesktopSdk> sdk_;
    std::unique_ptr<eng::Engine> engine_;
    bool renderer_ = false;
};

}  // namespace testsupport
