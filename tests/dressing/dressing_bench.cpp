// Speed of the dress-up screen, headless with the placeholder art pack:
// - boot: a cold start (empty resource cache) to the first drawn frame of the dress-up
//   screen with its first list;
// - the frame that builds the longest item list, and frames while that list scrolls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/CoreComponents.h"
#include "core/GameManager.h"
#include "core/UIBase.h"
#include "core/UIManager.h"
#include "dressing/DressingComponents.h"
#include "dressing/UIAttire.h"
#include "platform/android/desktop_sdk.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/render/renderer.h"
#include "platform/render/text.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_system.h"
#include "tables/SlotTables.h"

namespace {

namespace fs = std::filesystem;

class Rig {
public:
    Rig() {
        eng::SetLogEchoLevel(eng::LogKind::Error);
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("dressing_bench_" + std::to_string(rd()));
        fs::create_directories(root_);
        eng::Device::SetPersistentDataPath(root_.string());
        eng::Device::ForceReachability(true);
        eng::Device::SetHeadless(true);
        eng::Resources::SetRoots({std::string(PD_SOURCE_DIR) + "/assets", std::string(PD_BINARY_DIR) + "/art"});
        eng::RenderConfig rc;
        rc.headless = true;
        eng::Renderer::Init(rc);
        eng::TextEngine::Init();
        sdk_ = eng::android::DesktopSdk::Install(root_.string());
        sdk_->Configure({{"init", {{"delayMs", 0}}}, {"login", {{"delayMs", 0}}}});
    }
    ~Rig() {
        engine_.reset();
        sdk_->Uninstall();
        eng::AudioSystem::Shutdown();
        eng::TextEngine::Shutdown();
        eng::Renderer::Shutdown();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // From nothing to the first frame that draws the dress-up screen with its Body list.
    void Boot() {
        engine_.reset();
        eng::EventSystem::Reset();
        UIBase::PanelList.Clear();
        UIBase::playerData = PlayerData{};
        GameManager::AdsCallBack.Clear();
        GameManager::jumpTipList.clear();
        GameManager::JumpTipUI = 0;
        std::error_code ec;
        fs::remove(root_ / "Data.txt", ec);

        engine_ = std::make_unique<eng::Engine>();
        eng::RegisterUiComponents();
        RegisterCoreComponents();
        RegisterDressingComponents();
        eng::UiSystem::Install();
        eng::SceneObject* scene = eng::Templates::Instantiate("Scenes/Main", nullptr);
        std::vector<eng::SceneObject*> tops;
        for (auto& child : scene->children()) tops.push_back(child.get());
        for (eng::SceneObject* top : tops) top->SetParent(nullptr, true);
        engine_->DestroyImmediate(scene);
        // The frame that builds the list draws it too (build, layout, render, one frame).
        for (int i = 0; i < 600 && !(UIAttire::content && UIAttire::content->ChildCount() > 0); ++i) Step();
    }
    void Step() { engine_->Step(1.0f / 60); }
    eng::Engine& engine() { return *engine_; }

private:
    fs::path root_;
    std::shared_ptr<eng::android::DesktopSdk> sdk_;
    std::unique_ptr<eng::Engine> engine_;
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

int LongestSlot() {
    int best = 1;
    for (int slot = 1; slot <= 18; ++slot)
        if (SlotItems(slot).size() > SlotItems(best).size()) best = slot;
    return best;
}

void BM_ColdStartToDressUpScreen(benchmark::State& state) {
    Rig& rig = TheRig();
    for (auto _ : state) {
        eng::Resources::ClearCache();
        rig.Boot();
    }
    state.counters["list"] = static_cast<double>(UIAttire::content ? UIAttire::content->ChildCount() : 0);
}
BENCHMARK(BM_ColdStartToDressUpScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WarmStartToDressUpScreen(benchmark::State& state) {
    Rig& rig = TheRig();
    rig.Boot();
    for (auto _ : state) rig.Boot();
}
BENCHMARK(BM_WarmStartToDressUpScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame in which the longest list replaces the current one, drawn.
void BM_FrameBuildingTheLongestList(benchmark::State& state) {
    Rig& rig = TheRig();
    rig.Boot();
    const int slot = LongestSlot();
    auto* screen = UIBase::GetPanel<UIAttire>(UIPanelType::UIAttire);
    auto atlases = UIAttire::getAtlas(static_cast<ModelType>(slot));
    for (auto _ : state) {
        screen->GetSelfPosinfo(static_cast<ModelType>(slot), atlases->Icons, atlases->texture);
        rig.Step();
        state.PauseTiming();
        rig.Step();  // the copies' first frame: icons fitted, lock marks set
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(SlotItems(slot).size());
}
BENCHMARK(BM_FrameBuildingTheLongestList)->Unit(benchmark::kMillisecond)->Iterations(30);

// Frames of a finger dragging the longest list up and down.
void BM_FrameWhileTheLongestListScrolls(benchmark::State& state) {
    Rig& rig = TheRig();
    rig.Boot();
    const int slot = LongestSlot();
    auto* screen = UIBase::GetPanel<UIAttire>(UIPanelType::UIAttire);
    auto atlases = UIAttire::getAtlas(static_cast<ModelType>(slot));
    screen->GetSelfPosinfo(static_cast<ModelType>(slot), atlases->Icons, atlases->texture);
    for (int i = 0; i < 3; ++i) rig.Step();
    const float x = 780, top = 1400, bottom = 400;  // screen pixels inside the list
    float y = bottom;
    float dir = 1;
    eng::EventSystem::PointerDown(x, y);
    rig.Step();
    for (auto _ : state) {
        y += dir * 40;
        if (y > top || y < bottom) dir = -dir;
        eng::EventSystem::PointerMove(x, y);
        rig.Step();
    }
    eng::EventSystem::PointerUp(x, y);
    rig.Step();
}
BENCHMARK(BM_FrameWhileTheLongestListScrolls)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
