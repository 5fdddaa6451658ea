#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/json/json.h"
#include "platform/ui/ui_system.h"

// The template loader on arbitrary text, as a template asset would be read: parsed with the
// depth limit, then instantiated with the UI toolkit's components, run for a frame, destroyed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::Engine* engine = [] {
        eng::SetLogEchoLevel(eng::LogKind::Assert);
        auto* e = new eng::Engine();
        eng::RegisterUiComponents();
        return e;
    }();
    static eng::SceneObject* canvas = engine->CreateObject("CanvasUI");
    eng::Json tree = eng::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (tree.is_discarded()) return 0;
    if (eng::SceneObject* made = eng::Templates::InstantiateJson(tree, canvas, "UIPrefab/Fuzz")) {
        engine->Step(0.1f);
        engine->Destroy(made);
    }
    engine->Step(0.1f);
    return 0;
}
