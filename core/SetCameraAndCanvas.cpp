/*
 * Derives one match value from the screen's width-to-height ratio and writes it to three scalers.
 * Deserialize must have filled the references before Start uses them; an unset one is logged and
 * the others are still adjusted.
 */
#include "core/SetCameraAndCanvas.h"

#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/screen.h"

namespace {

constexpr double kHeightMatchFromAspect = 0.59;

}  // namespace

void SetCameraAndCanvas::Deserialize(const eng::TemplateFields& fields) {
    canvas = fields.ComponentRef<eng::CanvasScaler>("canvas");
    popCanvas = fields.ComponentRef<eng::CanvasScaler>("popCanvas");
    LoadCanvas = fields.ComponentRef<eng::CanvasScaler>("LoadCanvas");
}

void SetCameraAndCanvas::Start() {
    const int w = eng::Screen::width(), h = eng::Screen::height();
    if (h <= 0) {
        eng::LogWarning("SetCameraAndCanvas: screen height is 0; scalers left as they are");
        return;
    }
    // The cast avoids integer division: 1080x1920 gives 0.5625, so 0 (width), while 1536x2048
    // gives 0.75, so 1 (height).
    const float match = static_cast<double>(w) / h >= kHeightMatchFromAspect ? 1.0f : 0.0f;
    for (const auto& ref : {canvas, popCanvas, LoadCanvas}) {
        if (eng::CanvasScaler* scaler = ref.Get())
            scaler->matchWidthOrHeight = match;
        else
            eng::LogWarning("SetCameraAndCanvas: a canvas scaler is not set");
    }
}
