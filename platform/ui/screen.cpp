/*
 * Answers size queries from an override first, then from the renderer, then from a fixed fallback,
 * deciding width and height separately.
 */
#include "platform/ui/screen.h"

#include "platform/render/renderer.h"

namespace eng {
namespace {
int g_width = 0, g_height = 0;
}

int Screen::width() {
    if (g_width > 0) return g_width;
    return Renderer::Available() ? Renderer::Get().ScreenWidth() : 1080;
}

int Screen::height() {
    if (g_height > 0) return g_height;
    return Renderer::Available() ? Renderer::Get().ScreenHeight() : 1920;
}

void Screen::SetSize(int width, int height) {
    // Negative sizes are stored as 0, which leaves that dimension without an override.
    g_width = width > 0 ? width : 0;
    g_height = height > 0 ? height : 0;
}

}  // namespace eng
