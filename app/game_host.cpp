/*
 * Brings the platform up in dependency order, builds the first scene, then passes input and frame
 * steps on to the engine until shutdown. Boot records in the rendererUp_, textUp_ and audioUp_
 * flags what has started, and Shutdown reads them to undo just that. Pointer input reaches the
 * EventSystem by two routes: window events in PumpEvents only have their y flipped, while script
 * input in reference-canvas pixels goes through ToScreen. CentreOf runs the other way, so a script
 * can feed its result straight back into PointerDown.
 */
#include "app/game_host.h"

#include <algorithm>
#include <filesystem>

#include "battle/BattleComponents.h"
#include "battle/PKRewardHook.h"
#include "core/CoreComponents.h"
#include "dressing/DressingComponents.h"
#include "rewards/RewardsComponents.h"
#include "rewards/UIShowReward.h"
#include "platform/android/desktop_sdk.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/files/files.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/render/events.h"
#include "platform/render/renderer.h"
#include "platform/render/text.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/gallery.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_system.h"
#include "sdk/BrenloSettings.h"
#include "sdk/Http.h"
#include "server/Network.h"

namespace {
// ToScreen and FromScreen must share these numbers, or a point converted there and back would land
// elsewhere.
constexpr float kRefWidth = 1080, kRefHeight = 1920;
}

GameHost::GameHost() = default;
// Covers a Boot that failed halfway as well; after an explicit Shutdown this second call returns
// at once.
GameHost::~GameHost() { Shutdown(); }

// A false return may leave some parts running. They stay up until Shutdown or the destructor takes
// them down.
bool GameHost::Boot(const Config& config) {
    const Options& opt = config.options;
    headless_ = opt.headless;
    eng::Device::SetHeadless(headless_);
    if (opt.offline) eng::Device::ForceReachability(false);
    std::string data = opt.dataDir.empty() ? eng::Device::DefaultDataPath() : opt.dataDir;
    if (!eng::Device::SetPersistentDataPath(data)) return false;

    // The order is the lookup priority: the override folder, the packed assets, then the art. A
    // missing override or art folder costs a warning and is left out, so the run still goes on.
    std::vector<std::string> roots;
    if (!config.overrideDir.empty()) {
        if (std::filesystem::is_directory(config.overrideDir)) roots.push_back(config.overrideDir);
        else eng::LogWarning("GameHost: no folder " + config.overrideDir + " for --assets; using the packed resources");
    }
    roots.push_back(config.assetsDir);
    if (std::filesystem::is_directory(config.artDir)) roots.push_back(config.artDir);
    else eng::LogWarning("GameHost: no art pack at " + config.artDir + "; sprites will be missing");
    eng::Resources::SetRoots(roots);

    eng::RenderConfig rc;
    rc.headless = headless_;
    // A headless run without a size gets the full reference canvas, so script coordinates map one
    // to one onto screen pixels.
    rc.width = opt.width > 0 ? opt.width : 1080;
    rc.height = opt.height > 0 ? opt.height : 1920;
    if (!headless_ && opt.width <= 0) {
        // A phone-shaped window; the renderer shrinks it to fit the display.
        rc.width = 540;
        // Half the reference canvas on both axes, which keeps its 9:16 shape.
        rc.height = 960;
    }
    rendererUp_ = eng::Renderer::Init(rc);
    // A windowed run is pointless without a renderer, but a headless one can still step the game.
    // Screen then has to be given its size by hand, because ToScreen and FromScreen scale by it.
    if (!rendererUp_) {
        if (!headless_) return false;
        eng::LogWarning("GameHost: no renderer; running without drawing");
        eng::Screen::SetSize(rc.width, rc.height);
    }
    textUp_ = eng::TextEngine::Init();
    // Opening the sound device can take a tenth of a second; the first frames need not wait.
    audioUp_ = eng::AudioSystem::OpenInBackground();

    engine_ = std::make_unique<eng::Engine>();
    // Templates name component types by string, so all of these registrations must come before
    // BuildFirstScene instantiates one.
    eng::RegisterUiComponents();
    RegisterCoreComponents();
    RegisterDressingComponents();
    RegisterRewardsComponents();
    RegisterBattleComponents();
    // The battle hands its rewards to the reward pop-up, which lives in a module it cannot see.
    PKRewardHook::Set([](const std::string& id) {
        // When the panel is not available, the reward picture is dropped without an error.
        if (auto* popup = UIBase::GetPanel<UIShowReward>(UIPanelType::UIShowReward)) popup->SetImage(id, "0", "0");
    });
    eng::UiSystem::Install();

    sdk_ = eng::android::DesktopSdk::Install(eng::Device::PersistentDataPath());
    // Reads go through the resource roots, so a file in the override folder also replaces one of
    // the SDK's settings.
    BrenloSDK::BrenloSettings::SetAssetReader([](const std::string& name) { return eng::Resources::LoadText(name); });

    return BuildFirstScene(opt.gallery);
}

bool GameHost::BuildFirstScene(bool gallery) {
    // The gallery is a scene of its own: a camera and a canvas, none of the game.
    const char* scenePath = gallery ? "Scenes/Gallery" : "Scenes/Main";
    if (!eng::Templates::InstantiateScene(scenePath)) {
        eng::LogError(std::string("GameHost: the first scene ") + scenePath + " is missing or broken");
        return false;
    }

    if (gallery) {
        // The gallery is filled in below this object; without it Boot reports failure.
        eng::SceneObject* canvas = engine_->Find("CanvasUI");
        return canvas && eng::BuildGallery(canvas);
    }
    // The two server clients' host objects; nothing waits for them.
    BrenloFW::Network::onAfterSceneLoad();
    BrenloSDK::Http::onAfterSceneLoad();
    return true;
}

bool GameHost::PumpEvents() {
    eng::InputEvent e;
    // Window events count y from the top and the EventSystem from the bottom: with a height of
    // 960, y 100 becomes 860.
    int screenH = eng::Screen::height();
    while (eng::PollInputEvent(e)) {
        switch (e.kind) {
            // Leaves at once, so later events stay unread and the text input state is not
            // refreshed.
            case eng::InputEvent::Kind::Quit: return false;
            case eng::InputEvent::Kind::PointerDown: eng::EventSystem::PointerDown(e.x, float(screenH) - e.y, e.pointerId); break;
            case eng::InputEvent::Kind::PointerMove: eng::EventSystem::PointerMove(e.x, float(screenH) - e.y, e.pointerId); break;
            case eng::InputEvent::Kind::PointerUp: eng::EventSystem::PointerUp(e.x, float(screenH) - e.y, e.pointerId); break;
            case eng::InputEvent::Kind::Text: eng::EventSystem::TextInput(e.text); break;
            case eng::InputEvent::Kind::Backspace: eng::EventSystem::KeyDown(eng::UiKey::Backspace); break;
            case eng::InputEvent::Kind::Enter: eng::EventSystem::KeyDown(eng::UiKey::Return); break;
            case eng::InputEvent::Kind::Escape: eng::EventSystem::KeyDown(eng::UiKey::Escape); break;
            // No scale is cached here: ToScreen and FromScreen ask Screen for its size on each
            // call.
            case eng::InputEvent::Kind::Resized: break;
        }
    }
    // Done after the loop, because the events just handled can change whether text is wanted.
    eng::SetTextInputActive(eng::EventSystem::WantsTextInput());
    return true;
}

void GameHost::Step(float dt) {
    if (engine_) engine_->Step(dt);
}

double GameHost::time() const { return engine_ ? engine_->Time().time : 0; }

void GameHost::Shutdown() {
    // Boot creates the engine even when a headless run has no renderer, so both have to be checked
    // before concluding that nothing is up.
    if (!engine_ && !rendererUp_) return;
    // Photos still being written are the player's: the run ends once they are on disk.
    eng::Files::WaitForWrites();
    // The scene goes first, while the SDK, text and renderer it was built on still exist.
    engine_.reset();
    sdk_.reset();
    // Before the renderer: the device's opener must be done before video is quit.
    if (audioUp_) eng::AudioSystem::Shutdown();
    if (textUp_) eng::TextEngine::Shutdown();
    if (rendererUp_) eng::Renderer::Shutdown();
    audioUp_ = textUp_ = rendererUp_ = false;
}

// Each axis is scaled on its own, then y is flipped. On a 540x960 screen (270, 480) becomes (135,
// 960 - 240) = (135, 720).
std::pair<float, float> GameHost::ToScreen(float x, float y) const {
    float w = float(eng::Screen::width()), h = float(eng::Screen::height());
    return {x * w / kRefWidth, h - y * h / kRefHeight};
}

// The exact inverse: on the same 540x960 screen (135, 720) gives back (270, 480).
std::pair<float, float> GameHost::FromScreen(float x, float y) const {
    float w = float(eng::Screen::width()), h = float(eng::Screen::height());
    return {x * kRefWidth / w, (h - y) * kRefHeight / h};
}

void GameHost::PointerDown(float x, float y) {
    auto [sx, sy] = ToScreen(x, y);
    eng::EventSystem::PointerDown(sx, sy);
}
void GameHost::PointerMove(float x, float y) {
    auto [sx, sy] = ToScreen(x, y);
    eng::EventSystem::PointerMove(sx, sy);
}
void GameHost::PointerUp(float x, float y) {
    auto [sx, sy] = ToScreen(x, y);
    eng::EventSystem::PointerUp(sx, sy);
}

// Empty when there is no engine, no object at the path, or no canvas above the object to supply a
// camera.
std::optional<std::pair<float, float>> GameHost::CentreOf(const std::string& path) {
    eng::SceneObject* object = engine_ ? engine_->Find(path) : nullptr;
    if (!object) return std::nullopt;
    eng::Canvas* canvas = object->GetComponentInParent<eng::Canvas>();
    if (!canvas) return std::nullopt;
    eng::Vec2 corners[4];
    object->transform().GetWorldCorners(corners);
    // Corners 0 and 2 lie on a diagonal, so their average is the middle even for a rotated
    // rectangle.
    eng::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    eng::Vec2 screen = eng::RectTransformUtility::WorldToScreenPoint(canvas->RenderCamera(), eng::Vec3(centre));
    return FromScreen(screen.x, screen.y);
}

bool GameHost::Screenshot(const std::string& file) {
    if (!rendererUp_) {
        eng::LogError("GameHost: no renderer, no screenshot " + file);
        return false;
    }
    eng::Texture shot;
    // The || stops at a failed read, so no file is written from an empty texture.
    if (!eng::Renderer::Get().ReadScreen(shot) || !eng::Resources::SavePngFile(shot, file)) {
        eng::LogError("GameHost: cannot write screenshot " + file);
        return false;
    }
    return true;
}
