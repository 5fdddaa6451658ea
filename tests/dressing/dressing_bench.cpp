// Speed of the dress-up screen, headless with the placeholder art pack:
// - boot: a cold start (empty resource cache) to the first drawn frame of the dress-up
//   screen with its first list;
// - the frame that builds the longest item list, and frames while that list scrolls;
// - the floor for the boot: read every PNG of the art pack and decode it on all cores.
// Run the boot and its floor together, interleaved, and compare them as a ratio:
//   dressing_bench --benchmark_filter='Cold|Floor' --benchmark_repetitions=5
//                  --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/CoreComponents.h"
#include "core/GameManager.h"
#include "core/InformationManager.h"
#include "core/UIBase.h"
#include "core/UIManager.h"
#include "dressing/DressingComponents.h"
#include "dressing/UIAttire.h"
#include "dressing/UIMain.h"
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
#include "tests/support/game_statics.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAtlasNames[] = {
    "AfterHair", "BeforHair", "Bib",   "Body",       "Chatbox", "Decorate",  "Dress",    "Effect",
    "Eye",       "Eyebrow",   "Face",  "Headdress",  "Knapsack", "Loosecoat", "Mouth",   "Pets",
    "Shirt",     "Shoes",     "ShortSkirt", "Socks", "Textutebg", "Trousers", "Wing"};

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
        eng::AudioSystem::OpenInBackground();  // as the game does, before its first frame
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
        testsupport::ResetGameStatics();
        // A fresh process starts with no atlas; the last boot's would count towards this one's peak.
        for (std::string_view name : kAtlasNames)
            for (bool icons : {false, true})
                if (auto* field = GameManager::AtlasByName(name, icons)) field->reset();
        GameManager::purityAtlas.reset();
        GameManager::veinAtlas.reset();
        GameManager::DIY_pet.reset();
        GameManager::playerHeadId.reset();
        std::error_code ec;
        fs::remove(root_ / "Data.txt", ec);

        engine_ = std::make_unique<eng::Engine>();
        eng::RegisterUiComponents();
        RegisterCoreComponents();
        RegisterDressingComponents();
        eng::UiSystem::Install();
        eng::Templates::InstantiateScene("Scenes/Main");
        // The frame that builds the list draws it too (build, layout, render, one frame).
        for (int i = 0; i < 600 && !(UIAttire::content && UIAttire::content->ChildCount() > 0); ++i) Step();
    }
    void Step() { engine_->Step(1.0f / 60); }
    // Drops the running game and hands freed memory back, as a new process would start.
    void Unload() {
        engine_.reset();
        UIBase::PanelList.Clear();
        malloc_trim(0);
    }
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

// Peak resident memory since the last ResetPeakMemory, in MiB (Linux; 0 elsewhere).
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double StatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return 0;
}

double PeakMemoryMiB() { return StatusMiB("VmHWM:"); }

// Pixels held by the start-up atlases (each shared texture once), in MiB.
double DecodedAtlasMiB() {
    std::vector<const eng::Texture*> seen;
    double bytes = 0;
    auto add = [&](const std::shared_ptr<eng::SpriteAtlas>& atlas) {
        if (!atlas || atlas->sprites.empty()) return;
        const eng::Texture* t = atlas->sprites.front()->texture.get();
        if (!t || t->Pending() || std::find(seen.begin(), seen.end(), t) != seen.end()) return;
        seen.push_back(t);
        bytes += static_cast<double>(t->pixels.size());
    };
    for (std::string_view name : kAtlasNames)
        for (bool icons : {false, true})
            if (auto* field = GameManager::AtlasByName(name, icons)) add(*field);
    for (auto* field : {&GameManager::purityAtlas, &GameManager::veinAtlas, &GameManager::DIY_pet, &GameManager::playerHeadId})
        add(*field);
    return bytes / (1024.0 * 1024.0);
}

int LongestSlot() {
    int best = 1;
    for (int slot = 1; slot <= 18; ++slot)
        if (SlotItems(slot).size() > SlotItems(best).size()) best = slot;
    return best;
}

void BM_ColdStartToDressUpScreen(benchmark::State& state) {
    Rig& rig = TheRig();
    double peak = 0;
    for (auto _ : state) {
        eng::Resources::ClearCache();
        rig.Unload();
        ResetPeakMemory();
        rig.Boot();
        if (peak == 0) peak = PeakMemoryMiB();
    }
    state.counters["list"] = static_cast<double>(UIAttire::content ? UIAttire::content->ChildCount() : 0);
    // The first boot of the process: later ones also hold what earlier ones left in caches.
    state.counters["peak_MiB"] = peak;
    state.counters["atlas_MiB"] = DecodedAtlasMiB();
}
BENCHMARK(BM_ColdStartToDressUpScreen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Reads every PNG of the art pack and decodes it, one file at a time per core.
void BM_FloorDecodeWholeArtPack(benchmark::State& state) {
    TheRig();
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(PD_BINARY_DIR) + "/art"))
        if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path().string());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<eng::Texture>> decoded(files.size());
        std::atomic<std::size_t> next{0}, read{0};
        auto work = [&] {
            for (std::size_t i = next++; i < files.size(); i = next++) {
                std::ifstream in(files[i], std::ios::binary | std::ios::ate);
                std::vector<std::uint8_t> png(static_cast<std::size_t>(in.tellg()));
                in.seekg(0);
                in.read(reinterpret_cast<char*>(png.data()), static_cast<std::streamsize>(png.size()));
                read += png.size();
                decoded[i] = eng::Resources::DecodePng(png);
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t) pool.emplace_back(work);
        work();
        for (auto& t : pool) t.join();
        bytes = read;
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["png_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_FloorDecodeWholeArtPack)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_WarmStartToDressUpScreen(benchmark::State& state) {
    Rig& rig = TheRig();
    rig.Boot();
    for (auto _ : state) rig.Boot();
}
BENCHMARK(BM_WarmStartToDressUpScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

// A frame of the dress-up screen where nothing moves.
void BM_FrameDressUpIdle(benchmark::State& state) {
    Rig& rig = TheRig();
    rig.Boot();
    for (int i = 0; i < 120; ++i) rig.Step();  // opening animations have ended
    for (auto _ : state) rig.Step();
}
BENCHMARK(BM_FrameDressUpIdle)->Unit(benchmark::kMicrosecond)->Iterations(300)->UseRealTime();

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

// The main screen's saved-doll list with 100 dolls, each a 1080x1920 photo: the longest
// frame while the list is built with nothing decoded yet (as at start-up), and the frame
// that builds it again (as after each save or delete). Peak memory over both.
void BM_FrameRebuildingTheListOf100SavedDolls(benchmark::State& state) {
    Rig& rig = TheRig();
    rig.Boot();
    auto* main = UIBase::GetPanel<UIMain>(UIPanelType::UIMain);
    if (!main) {
        state.SkipWithError("no main screen");
        return;
    }
    const std::string folder = InformationManager::PhonePatg();
    fs::create_directories(folder);
    for (int i = 0; i < 100; ++i) {
        eng::Texture photo(1080, 1920);
        for (int y = 0; y < photo.height; ++y)
            for (int x = 0; x < photo.width; ++x) {
                std::uint8_t* p = photo.pixels.data() + (std::size_t(y) * photo.width + x) * 4;
                const bool doll = x > 240 && x < 840 && y > 200 && y < 1800;
                p[0] = std::uint8_t(doll ? 200 + (x * 3 + y + i) % 40 : 255);
                p[1] = std::uint8_t(doll ? 120 + (y / 7 + i) % 60 : 255);
                p[2] = std::uint8_t(doll ? 150 + (x / 5) % 50 : 255);
                p[3] = 255;
            }
        eng::Resources::SavePngFile(photo, folder + "/" + std::to_string(i) + ".png");
    }
    malloc_trim(0);
    ResetPeakMemory();
    state.counters["before_MiB"] = StatusMiB("VmRSS:");
    auto timedStep = [&](bool build) {
        const auto begin = std::chrono::steady_clock::now();
        if (build) main->SetBornItem(true, MainToggle::dressup);
        rig.Step();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    };
    // Start-up: the frame that builds the list, then frames for two seconds of wall time
    // while whatever decodes in the background finishes.
    double longest = timedStep(true);
    state.counters["first_build_frame_ms"] = longest;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2); std::chrono::steady_clock::now() < until;)
        longest = std::max(longest, timedStep(false));
    for (auto _ : state) {
        main->SetBornItem(true, MainToggle::dressup);
        rig.Step();
    }
    state.counters["first_build_longest_frame_ms"] = longest;
    state.counters["peak_MiB"] = PeakMemoryMiB();
    fs::remove_all(folder);
}
BENCHMARK(BM_FrameRebuildingTheListOf100SavedDolls)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
