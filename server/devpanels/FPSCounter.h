#pragma once

#include <string>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/event_handlers.h"

namespace eng {
class Image;
class TemplateFields;
class Text;
}  // namespace eng

namespace BrenloFW {

enum class GUIType { DisplayRunning = 0, DisplayResults = 1, DisplayNothing = 2 };

// Developer frame-rate overlay: running figures (current, average, minimum, maximum) or a
// benchmark results screen. Nothing in the game creates it; the template
// "UIPrefab/DevFPSCounter" places it with its texts.
// - It shows and measures in a debug build only (debugBuild); elsewhere it stays hidden.
// - Figures are frames per second of real time, sampled once per `interval`.
// - On its first frame it switches vertical sync off and asks the frame loop for Rate frames
//   a second (a window's loop; headless runs keep their fixed step).
// - With acceptInput, showHideButton toggles between the running display and nothing.
class FPSCounter final : public eng::Component {
public:
    // The overlay built last, while it lives.
    static inline eng::Ref<FPSCounter> instance;
#ifdef NDEBUG
    static inline bool debugBuild = false;
#else
    static inline bool debugBuild = true;
#endif

    float interval = 0.25f;
    GUIType displayType = GUIType::DisplayRunning;
    eng::Vec2 gradientRange{15, 60};
    eng::UiKey showHideButton = eng::UiKey::Backspace;
    bool acceptInput = true;
    bool showLogoOnResultsScreen = true;
    bool reset = false;
    int Rate = 60;
    float currentFPS = 0, averageFPS = 0, minimumFPS = 0, maximumFPS = 0;
    std::string currentFPSText, averageFPSText, minimumFPSText, maximumFPSText;

    // [Widgets] bound by the template.
    eng::Ref<eng::SceneObject> runningDisplay, resultsDisplay;
    eng::Ref<eng::Text> currentLabel, averageLabel, minimumLabel, maximumLabel;
    eng::Ref<eng::Text> resultsTitle, resultsAverage, resultsMinimum, resultsMaximum;
    eng::Ref<eng::Image> logo;

    FPSCounter() = default;
    FPSCounter(const FPSCounter&) = delete;
    FPSCounter& operator=(const FPSCounter&) = delete;

    void Awake() override;      // runs when created: publishes the instance, sets the gradient
    void Start() override;      // runs before the first frame: text styles (debug build)
    void Update() override;     // runs each frame: display changes, reset, sampling (debug build)
    void OnDestroy() override;  // clears the instance when it is this overlay
    void Deserialize(const eng::TemplateFields& fields) override;

    void StartBenchmark();
    void StopBenchmark();
    // The gradient colour of a frame rate: red at gradientRange.x, green at gradientRange.y.
    eng::Color EvaluateGradient(float fps) const;

private:
    struct GradientKey {
        float time;
        eng::Color color;
    };
    void GetFPS();
    void ClearFigures();
    void ShowDisplay();
    void ShowFigures(eng::Color color);

    GradientKey gradient_[3]{};
    GUIType shownType_ = GUIType::DisplayRunning;
    double sampleStart_ = -1;
    long sampleFrames_ = 0;
    int samples_ = 0;
    double sampleSum_ = 0;
};

}  // namespace BrenloFW
