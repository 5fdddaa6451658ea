#pragma once

namespace eng {

// The screen pointer events are measured in: the renderer's drawable size, or a size set
// for tests that run without a renderer (1080x1920 when neither is there).
class Screen final {
public:
    Screen() = delete;
    static int width();
    static int height();
    // Overrides the size until called again with 0, 0.
    static void SetSize(int width, int height);
};

}  // namespace eng
