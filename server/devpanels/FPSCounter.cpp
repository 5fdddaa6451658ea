/*
 * Measures the frame rate in short windows of real time and shows it either as running figures or
 * as a results screen. Update drives everything: it applies display changes, then counts frames
 * through GetFPS, whose finished windows feed the current, average, minimum and maximum figures
 * and repaint the labels. The results screen prints the same figures, so they must survive the
 * switch to it; ClearFigures runs on entering the running display or on reset. displayType is the
 * requested display and shownType_ the one last applied, and a difference between them triggers
 * the switch.
 */
#include "server/devpanels/FPSCounter.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "platform/ui/text.h"

namespace BrenloFW {
namespace {

// One decimal place, so 59.94 reads "59.9".
std::string Figure(float fps) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(fps));
    return text;
}

// A label the template left unbound is skipped, so a layout may omit any of them.
void SetText(const eng::Ref<eng::Text>& ref, const std::string& value) {
    if (eng::Text* t = ref.Get()) t->text = value;
}

void SetColour(const eng::Ref<eng::Text>& ref, eng::Color color) {
    if (eng::Text* t = ref.Get()) t->color = color;
}

// Calls SetActive only on a real change of state, so repeated calls with the same value do
// nothing.
void SetActive(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (eng::SceneObject* o = ref.Get(); o && o->activeSelf() != active) o->SetActive(active);
}

}  // namespace

void FPSCounter::Deserialize(const eng::TemplateFields& f) {
    interval = f.Float("interval", interval);
    // Clamped before the cast so that the enum holds a declared value: a template's 7 becomes 2,
    // DisplayNothing.
    displayType = static_cast<GUIType>(std::clamp(f.Int("displayType", static_cast<int>(displayType)), 0, 2));
    gradientRange = f.Vector2("gradientRange", gradientRange);
    acceptInput = f.Bool("acceptInput", acceptInput);
    showLogoOnResultsScreen = f.Bool("showLogoOnResultsScreen", showLogoOnResultsScreen);
    Rate = f.Int("Rate", Rate);
    runningDisplay = f.ObjectRef("runningDisplay");
    resultsDisplay = f.ObjectRef("resultsDisplay");
    currentLabel = f.ComponentRef<eng::Text>("currentLabel");
    averageLabel = f.ComponentRef<eng::Text>("averageLabel");
    minimumLabel = f.ComponentRef<eng::Text>("minimumLabel");
    maximumLabel = f.ComponentRef<eng::Text>("maximumLabel");
    resultsTitle = f.ComponentRef<eng::Text>("resultsTitle");
    resultsAverage = f.ComponentRef<eng::Text>("resultsAverage");
    resultsMinimum = f.ComponentRef<eng::Text>("resultsMinimum");
    resultsMaximum = f.ComponentRef<eng::Text>("resultsMaximum");
    logo = f.ComponentRef<eng::Image>("logo");
}

void FPSCounter::Awake() {
    // A later overlay replaces an earlier one here, which is why OnDestroy checks before it
    // resets.
    instance = this;
    gradient_[0] = {0.0f, eng::Color{1, 0, 0, 1}};
    gradient_[1] = {0.5f, eng::Color{1, 1, 0, 1}};
    gradient_[2] = {1.0f, eng::Color{0, 1, 0, 1}};
    // Marks the initial display as already applied; Start shows it, so the first Update sees no
    // change unless displayType was altered in between.
    shownType_ = displayType;
    if (!debugBuild) {
        SetActive(runningDisplay, false);
        SetActive(resultsDisplay, false);
    }
}

void FPSCounter::Start() {
    // Measures what the game can do, not the display's refresh.
    eng::Application::vSyncCount = 0;
    // Set ahead of the debugBuild check, so the frame-loop settings apply even where the overlay
    // stays hidden.
    eng::Application::targetFrameRate = Rate;
    if (!debugBuild) return;
    const eng::Color green{0, 1, 0, 1};
    for (const eng::Ref<eng::Text>* figure : {&currentLabel, &averageLabel, &minimumLabel, &maximumLabel,
                                              &resultsAverage, &resultsMinimum, &resultsMaximum})
        if (eng::Text* t = figure->Get()) {
            // The loop walks over the addresses of the fields, so comparing addresses picks out
            // the current figure for the larger font.
            t->fontSize = figure == &currentLabel ? 24 : 12;
            t->color = green;
        }
    if (eng::Text* t = resultsTitle.Get()) t->fontSize = 24;
    ClearFigures();
    ShowDisplay();
}

void FPSCounter::OnDestroy() {
    // An older overlay destroyed after a newer one was created must leave the newer one's handle
    // in place.
    if (instance.Get() == this) instance.Reset();
}

void FPSCounter::Update() {
    if (!debugBuild) return;
    // Catches displayType set from outside as well as by the key below; a key press is applied
    // here on the following frame. Entering the running display starts from empty figures, while
    // entering the results keeps them.
    if (displayType != shownType_) {
        shownType_ = displayType;
        if (displayType == GUIType::DisplayRunning) ClearFigures();
        ShowDisplay();
    }
    // The key only switches between running and nothing; the results screen keeps it.
    if (acceptInput && eng::Input::GetKeyDown(showHideButton)) {
        if (displayType == GUIType::DisplayRunning)
            displayType = GUIType::DisplayNothing;
        else if (displayType == GUIType::DisplayNothing)
            displayType = GUIType::DisplayRunning;
    }
    if (displayType == GUIType::DisplayRunning) GetFPS();
    // A one-shot flag, handled after sampling so that a window finished in this same frame is
    // wiped too.
    if (reset) {
        reset = false;
        ClearFigures();
    }
}

void FPSCounter::StartBenchmark() {
    ClearFigures();
    // Setting both fields together keeps the next Update from treating this as a change and
    // clearing the figures a second time.
    displayType = shownType_ = GUIType::DisplayRunning;
    ShowDisplay();
}

// Leaves the figures alone, since ShowDisplay prints them on the results screen. An unfinished
// window is not counted.
void FPSCounter::StopBenchmark() {
    displayType = shownType_ = GUIType::DisplayResults;
    ShowDisplay();
}

eng::Color FPSCounter::EvaluateGradient(float fps) const {
    const float span = gradientRange.y - gradientRange.x;
    // Position of the rate within the range, limited to 0..1. An empty or reversed range yields 1,
    // the green end, and avoids dividing by zero.
    const float t = span > 0 ? std::clamp((fps - gradientRange.x) / span, 0.0f, 1.0f) : 1.0f;
    for (int i = 1; i < 3; ++i) {
        const GradientKey& a = gradient_[i - 1];
        const GradientKey& b = gradient_[i];
        if (t > b.time) continue;
        // Position between two neighbouring keys. With the range 15 to 60, a rate of 26.25 gives t
        // = 0.25, halfway from red (0) to yellow (0.5), so u = 0.5 and the colour is (1, 0.5, 0).
        const float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
        return eng::Color{eng::Lerp(a.color.r, b.color.r, u), eng::Lerp(a.color.g, b.color.g, u),
                          eng::Lerp(a.color.b, b.color.b, u), eng::Lerp(a.color.a, b.color.a, u)};
    }
    return gradient_[2].color;
}

void FPSCounter::GetFPS() {
    const double now = eng::Time().realtimeSinceStartup;
    // A negative start means no window is open. This frame only marks the start and is not
    // counted, so the frames counted later match the intervals elapsed.
    if (sampleStart_ < 0) {
        sampleStart_ = now;
        sampleFrames_ = 0;
        return;
    }
    ++sampleFrames_;
    const double elapsed = now - sampleStart_;
    // The second test guards the division when interval is zero or negative.
    if (elapsed < interval || elapsed <= 0) return;
    // 15 frames in 0.25 s give 60. The real elapsed time is used because a window usually overruns
    // interval slightly.
    currentFPS = static_cast<float>(sampleFrames_ / elapsed);
    sampleStart_ = now;
    sampleFrames_ = 0;
    ++samples_;
    sampleSum_ += currentFPS;
    // Mean of the window rates, each weighing the same: windows of 60 and 30 give 45.
    averageFPS = static_cast<float>(sampleSum_ / samples_);
    // The first sample replaces the cleared 0, which would otherwise remain the minimum for good.
    minimumFPS = samples_ == 1 ? currentFPS : std::min(minimumFPS, currentFPS);
    maximumFPS = samples_ == 1 ? currentFPS : std::max(maximumFPS, currentFPS);
    ShowFigures(EvaluateGradient(currentFPS));
}

void FPSCounter::ClearFigures() {
    currentFPS = averageFPS = minimumFPS = maximumFPS = 0;
    samples_ = 0;
    sampleSum_ = 0;
    // Closes the window, so the next GetFPS starts timing afresh.
    sampleStart_ = -1;
    sampleFrames_ = 0;
    currentFPSText = averageFPSText = minimumFPSText = maximumFPSText = "";
    for (const eng::Ref<eng::Text>* t : {&currentLabel, &averageLabel, &minimumLabel, &maximumLabel}) SetText(*t, "");
}

void FPSCounter::ShowFigures(eng::Color color) {
    currentFPSText = Figure(currentFPS);
    averageFPSText = Figure(averageFPS);
    minimumFPSText = Figure(minimumFPS);
    maximumFPSText = Figure(maximumFPS);
    SetText(currentLabel, currentFPSText + " FPS");
    SetText(averageLabel, "Avg: " + averageFPSText);
    SetText(minimumLabel, "Min: " + minimumFPSText);
    SetText(maximumLabel, "Max: " + maximumFPSText);
    for (const eng::Ref<eng::Text>* t : {&currentLabel, &averageLabel, &minimumLabel, &maximumLabel})
        SetColour(*t, color);
}

void FPSCounter::ShowDisplay() {
    SetActive(runningDisplay, displayType == GUIType::DisplayRunning);
    SetActive(resultsDisplay, displayType == GUIType::DisplayResults);
    if (displayType != GUIType::DisplayResults) return;
    if (eng::Image* image = logo.Get(); image && image->gameObject().activeSelf() != showLogoOnResultsScreen)
        image->gameObject().SetActive(showLogoOnResultsScreen);
    // The three result lines share the colour of the average. Before any sample the average is 0,
    // which lies at the red end of the default range.
    const eng::Color color = EvaluateGradient(averageFPS);
    SetText(resultsTitle, "BENCHMARK RESULTS");
    SetText(resultsAverage, "AVERAGE FPS: " + Figure(averageFPS));
    SetText(resultsMinimum, "MINIMUM FPS: " + Figure(minimumFPS));
    SetText(resultsMaximum, "MAXIMUM FPS: " + Figure(maximumFPS));
    for (const eng::Ref<eng::Text>* t : {&resultsAverage, &resultsMinimum, &resultsMaximum}) SetColour(*t, color);
}

}  // namespace BrenloFW
