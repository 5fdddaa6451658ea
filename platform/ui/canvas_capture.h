#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Camera;
class SceneObject;

// One picture of part of a UI canvas, taken between frames and written as a PNG file.
struct CanvasShot {
    SceneObject* canvas = nullptr;  // carries the root Canvas to draw
    Camera* camera = nullptr;       // draws it, cleared to its background colour (keep it clear)
    int width = 0, height = 0;      // of the picture
    // Only the enabled graphics inside these subtrees draw; every other one is switched off
    // for the draw alone.
    std::vector<const SceneObject*> keep;
    // Moves things into place for the draw; `restore` puts them back right after it.
    std::function<void()> arrange, restore;
};

enum class ShotFault { NothingDrawn, NoFolder };

// Draws `shot` through its camera into a new transparent target, puts the canvas, its camera
// and every switched-off graphic back before returning (the screen never shows the shot's
// layout), then makes `folder` and has the pixels encoded and written to `file` in one piece
// on the file writer's thread. The future tells how the write went; a fault means no write
// was started (the caller logs it: it knows what was lost). Main thread only.
struct ShotResult {
    std::optional<ShotFault> fault;
    std::shared_future<bool> written;  // valid only without a fault
};
ShotResult CaptureCanvasPng(const CanvasShot& shot, const std::string& folder, const std::string& file);

}  // namespace eng
