#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/options.h"
#include "app/script.h"

namespace eng {
class Engine;
}
namespace eng::android {
class DesktopSdk;
}

// One run of the game: sets up the platform (data folder, resources, renderer, text, audio,
// the desktop SDK stand-in), builds the first scene and steps frames. Also the script's view
// of the game (pointer injection in reference-canvas pixels, object centres, screenshots).
class GameHost final : public ScriptHost {
public:
    struct Config {
        Options options;
        std::string overrideDir;  // --assets: looked up first, may hold only some resources
        std::string assetsDir;    // the packed templates and settings
        std::string artDir;       // the placeholder art pack
    };

    GameHost();
    ~GameHost() override;
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // False (with a log line) when the game cannot start: no data folder, no first scene.
    bool Boot(const Config& config);
    // Window events; false when the player closed the window.
    bool PumpEvents();
    void Step(float dt);
    double time() const;
    bool headless() const { return headless_; }
    void Shutdown();

    // [ScriptHost] reference-canvas pixels, origin top left.
    void PointerDown(float x, float y) override;
    void PointerMove(float x, float y) override;
    void PointerUp(float x, float y) override;
    std::optional<std::pair<float, float>> CentreOf(const std::string& path) override;
    bool Screenshot(const std::string& file) override;

private:
    bool BuildFirstScene(bool gallery);
    // Reference-canvas pixels (top left) to screen pixels (bottom left) and back.
    std::pair<float, float> ToScreen(float x, float y) const;
    std::pair<float, float> FromScreen(float x, float y) const;

    std::unique_ptr<eng::Engine> engine_;
    std::shared_ptr<eng::android::DesktopSdk> sdk_;
    bool headless_ = false;
    bool rendererUp_ = false;
    bool textUp_ = false;
    bool audioUp_ = false;
};
