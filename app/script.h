#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Scripted input for headless runs (--script FILE), one command a line:
//   wait SECONDS | tap PATH | tapxy X Y | drag X1 Y1 X2 Y2 SECONDS | screenshot FILE | quit
// Blank lines and lines starting with '#' are skipped; numbers are finite and at most 1e9
// in size ("inf" is refused). Coordinates are reference-canvas pixels (1080x1920), origin top left. PATH is
// a scene path from a root object and may hold blanks ("CanvasUI/UIAttire/BG/Scroll View").
struct ScriptCommand {
    enum class Kind { Wait, Tap, TapXY, Drag, Screenshot, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0;
    std::string text;  // tap path or screenshot file
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line 3: tapxy needs X Y"; empty when the script is good
    bool ok() const { return error.empty(); }
};

ScriptParse ParseScript(std::string_view text);

// What the runner needs of the game: pointer injection in reference-canvas pixels (origin
// top left), the on-screen centre of an object by path, and a screenshot.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void PointerDown(float x, float y) = 0;
    virtual void PointerMove(float x, float y) = 0;
    virtual void PointerUp(float x, float y) = 0;
    // nullopt when no active object has that path or it has no rect on screen.
    virtual std::optional<std::pair<float, float>> CentreOf(const std::string& path) = 0;
    virtual bool Screenshot(const std::string& file) = 0;
};

// Plays a parsed script against the virtual clock. Call Tick once per frame before the
// engine steps. A tap is a press this frame and a release the next, as a finger would.
class ScriptRunner {
public:
    explicit ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

    // Returns false once the script failed (see error()); a tap on a missing path fails.
    bool Tick(double now, ScriptHost& host);
    // A last wait counts: the run is finished once its time has passed.
    bool finished() const { return next_ >= commands_.size() && !pendingUp_ && !dragging_ && waitUntil_ < 0; }
    bool quitRequested() const { return quit_; }
    const std::string& error() const { return error_; }

private:
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    double waitUntil_ = -1;
    bool pendingUp_ = false;
    float upX_ = 0, upY_ = 0;
    bool dragging_ = false;
    ScriptCommand drag_;
    double dragStart_ = 0;
    bool quit_ = false;
    std::string error_;
};
