// Frame cost of the toolkit in the headless renderer: a scroll list of 300 item cells (icon,
// two texts, a toggle), as the dress-up and closet screens show them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"

namespace eng {
namespace {

// One complete headless app with the list in it, built before the timed loop starts. The engine
// lives inside the renderer's lifetime: the constructor starts the renderer first and the
// destructor stops it last. The benchmark library may call a benchmark function several times, so
// each call starts and stops the whole set.
struct Scene {
    std::unique_ptr<Engine> engine;
    ScrollRect* scroll = nullptr;
    SceneObject* content = nullptr;

    SceneObject* Box(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
        SceneObject* o = engine->CreateObject(name, parent);
        o->transform().anchoredPosition = pos;
        o->transform().sizeDelta = size;
        return o;
    }

    Scene() {
        SetLogEchoLevel(LogKind::Error);
        RenderConfig config;
        config.headless = true;
        Renderer::Init(config);
        RegisterUiComponents();
        engine = std::make_unique<Engine>();
        SceneObject* canvas = engine->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Image>()->color = {0.95f, 0.94f, 0.96f, 1};
        SceneObject* view = Box(canvas, "Scroll View", {0, 0}, {1000, 1700});
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        SceneObject* viewport = Box(view, "Viewport", {0, 0}, {0, 0});
        viewport->transform().Stretch();
        viewport->AddComponent<RectMask2D>();
        content = Box(viewport, "Content", {0, 0}, {0, 0});
        // Anchored to the viewport's top edge, the content grows downwards and its y is the
        // distance scrolled.
        content->transform().anchorMin = {0, 1};
        content->transform().anchorMax = {1, 1};
        content->transform().pivot = {0.5f, 1};
        auto* grid = content->AddComponent<GridLayoutGroup>();
        // Two columns take 2 * 480 + 20 = 980 of the 1000 width. The 150 rows make the content 150
        // * 140 + 149 * 10 = 22490 high, of which the 1700 viewport shows a little over eleven
        // rows at a time.
        grid->cellSize = {480, 140};
        grid->spacing = {20, 10};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 2;
        content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 300; ++i) {
            SceneObject* cell = Box(content, "Cell " + std::to_string(i), {0, 0}, {10, 10});
            cell->AddComponent<Image>()->color = {1, 1, 1, 1};
            // Inside the 480-wide cell, x runs from -240 to 240: icon -225..-115, texts -100..140,
            // toggle 160..220, so the parts do not overlap.
            Box(cell, "Icon", {-170, 0}, {110, 110})->AddComponent<Image>()->color = {0.9f, 0.5f, 0.6f, 1};
            auto* name = Box(cell, "Name", {20, 30}, {240, 50})->AddComponent<Text>();
            name->text = "Item " + std::to_string(i + 1);
            name->fontSize = 34;
            auto* info = Box(cell, "Info", {20, -30}, {240, 40})->AddComponent<Text>();
            info->text = "Score " + std::to_string((i + 1) * 10);
            info->fontSize = 24;
            SceneObject* toggleObject = Box(cell, "Toggle", {190, 0}, {60, 60});
            toggleObject->AddComponent<Image>()->color = {0.85f, 0.85f, 0.9f, 1};
            auto* toggle = toggleObject->AddComponent<Toggle>();
            toggle->graphic = Box(toggleObject, "Checkmark", {0, 0}, {36, 36})->AddComponent<Image>();
            // Switches on each third toggle, 100 of the 300, so the list mixes both states.
            toggle->SetIsOn(i % 3 == 0);
        }
        scroll->content = content;
        scroll->viewport = viewport;
        scroll->horizontal = false;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        // The first layout of the new cells happens in these frames, outside the measured time.
        for (int i = 0; i < 3; ++i) engine->Step(1.0f / 60);
    }
    ~Scene() {
        // Members are destroyed after this body, so without the explicit reset the engine would
        // still exist when the renderer shuts down.
        engine.reset();
        Renderer::Shutdown();
    }
};

// A list moving every frame (a fling): layout, the canvas walk, culling, drawing, present.
void BM_ScrollList300(benchmark::State& state) {
    Scene s;
    float y = 0;
    for (auto _ : state) {
        y += 23;
        // The scroll range is 22490 - 1700 = 20790, so wrapping at 20000 keeps the list off its
        // clamped end, where it would stop moving.
        if (y > 20000) y = 0;
        s.content->transform().anchoredPosition.y = y;
        s.engine->Step(1.0f / 60);
    }
}
BENCHMARK(BM_ScrollList300)->Unit(benchmark::kMillisecond);

// The same list standing still.
void BM_StillList300(benchmark::State& state) {
    Scene s;
    // Same frame step as the moving list, without the position change, so the two results can be
    // compared.
    for (auto _ : state) s.engine->Step(1.0f / 60);
}
BENCHMARK(BM_StillList300)->Unit(benchmark::kMillisecond);

// The toolkit's own share: layout plus the walk and raycast over all 300 cells, no drawing.
void BM_LayoutAndRaycast300(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        UiSystem::RunLayout();
        // Keeps the raycast's result in use, so the compiler cannot drop the call.
        benchmark::DoNotOptimize(EventSystem::Raycast({540, 960}));
    }
}
BENCHMARK(BM_LayoutAndRaycast300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eng

BENCHMARK_MAIN();
