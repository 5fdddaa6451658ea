/*
 * Times two costs of the engine: a frame over 5000 ticking components, and building a 301-node
 * panel from a template, either by resource path or from a JSON tree already in memory. Both
 * benchmarks set up their own engine before the timed loop. The template benchmark also writes its
 * tree to a temporary folder and makes that the resource root, so the roots are emptied before the
 * folder is removed.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/json/json.h"

namespace {

// A per-frame component doing a little work, as a panel's ticker would.
class Spinner final : public eng::Component {
public:
    void Update() override {
        transform().localEulerZ += 1.0f;
        ++frames;
    }
    long frames = 0;
};

void BM_FrameOf5000Objects(benchmark::State& state) {
    eng::Engine engine;
    eng::SceneObject* canvas = engine.CreateObject("CanvasUI");
    for (int group = 0; group < 50; ++group) {
        eng::SceneObject* g = engine.CreateObject("Group (" + std::to_string(group) + ")", canvas);
        for (int i = 0; i < 100; ++i)
            engine.CreateObject("Cell " + std::to_string(i), g)->AddComponent<Spinner>();
    }
    // One untimed step lets the 5000 new components get their Start, so the loop times settled
    // frames.
    engine.Step(1.0f / 60);
    for (auto _ : state) engine.Step(1.0f / 60);
    // 50 groups of 100 cells make the 5000 items counted per frame; the groups and the canvas
    // carry no Spinner.
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_FrameOf5000Objects)->Unit(benchmark::kMicrosecond);

// A cell that binds a few fields and a reference, like a list cell of a panel.
class BenchCell final : public eng::Component {
public:
    void Deserialize(const eng::TemplateFields& f) override {
        label = f.String("label");
        scale = f.Float("scale", 1);
        color = f.Colour("color");
        icon = f.ObjectRef("icon");
    }
    std::string label;
    float scale = 1;
    eng::Color color;
    eng::SceneObject* icon = nullptr;
};

// 1 root + 20 rows of 7 cells, each cell with one icon child: 1 + 20 * (1 + 7 * 2) = 301 nodes.
eng::Json MakeTemplate() {
    eng::Json root = {{"name", "UIBench"}, {"children", eng::Json::array()}};
    for (int r = 0; r < 20; ++r) {
        std::string row = "Row (" + std::to_string(r) + ")";
        eng::Json rowNode = {{"name", row}, {"rect", {{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"size", {0, 90}}}},
                             {"children", eng::Json::array()}};
        for (int c = 0; c < 7; ++c) {
            std::string cell = "Cell " + std::to_string(c);
            // In these initialiser lists, a list made up of pairs that begin with a string becomes
            // an object, and other lists become arrays. The extra braces round the component and
            // the Icon child therefore make arrays of one object. The icon path starts below the
            // root, as in "Row (0)/Cell 0/Icon", and in odd columns it refers to an inactive icon.
            eng::Json cellNode = {
                {"name", cell},
                {"rect", {{"pos", {c * 100, 0}}, {"size", {90, 90}}}},
                {"components",
                 {{{"type", "BenchCell"}, {"label", cell}, {"scale", 1.5}, {"color", {1, 0.5, 0.5, 1}},
                   {"icon", {{"ref", row + "/" + cell + "/Icon"}}}}}},
                {"children", {{{"name", "Icon"}, {"active", c % 2 == 0}}}}};
            rowNode["children"].push_back(cellNode);
        }
        root["children"].push_back(rowNode);
    }
    return root;
}

// From the resource cache, as panels load ("UIPrefab/UIBench"); arg 1 passes the JSON tree instead.
void BM_Instantiate300NodeTemplate(benchmark::State& state) {
    eng::SetLogEchoLevel(eng::LogKind::Error);
    // The template names its component by this string, so the registration has to come before the
    // first instantiation.
    eng::ComponentRegistry::Register<BenchCell>("BenchCell");
    std::string dir = (std::filesystem::temp_directory_path() / "engine_bench_assets").string();
    std::filesystem::create_directories(dir + "/UIPrefab");
    const eng::Json tree = MakeTemplate();
    std::ofstream(dir + "/UIPrefab/UIBench.json") << tree.dump();
    eng::Resources::SetRoots({dir});
    eng::Engine engine;
    eng::SceneObject* canvas = engine.CreateObject("CanvasUI");
    const bool fromJson = state.range(0) == 1;
    for (auto _ : state) {
        eng::SceneObject* panel = fromJson ? eng::Templates::InstantiateJson(tree, canvas, "UIPrefab/UIBench")
                                           : eng::Templates::Instantiate("UIPrefab/UIBench", canvas);
        benchmark::DoNotOptimize(panel);
        // Destroying the panel stays off the clock, and doing it at once keeps the canvas from
        // filling up with panels.
        state.PauseTiming();
        engine.DestroyImmediate(panel);
        state.ResumeTiming();
    }
    eng::Resources::SetRoots({});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Instantiate300NodeTemplate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
