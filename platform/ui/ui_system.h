#pragma once

namespace eng {

class SceneObject;

// Registers the toolkit's component type names with the ComponentRegistry, so templates can
// name them: Canvas, CanvasScaler, CanvasGroup, Camera, Image, RawImage, Text, Shadow,
// Outline, Mask, RectMask2D, Button, Toggle, ToggleGroup, Slider, InputField, ScrollRect,
// EventTrigger, GridLayoutGroup, HorizontalLayoutGroup, VerticalLayoutGroup,
// ContentSizeFitter, LayoutElement. Safe to call more than once.
void RegisterUiComponents();

// The toolkit's frame work on the current Engine: the input phase handles queued pointer and
// text events (EventSystem), the layout phase sizes root canvases and runs layout groups and
// fitters, the render phase redraws the targets of enabled target cameras and then the
// screen (BeginFrame, every screen camera by depth with its canvases, the overlay canvases,
// Present) when a renderer is up.
// - Install is idempotent per Engine and runs by itself when the first canvas, camera or
//   pointer event appears; an Engine made later gets the hooks afresh.
class UiSystem final {
public:
    UiSystem() = delete;
    static void Install();
    // The passes, for tests and for code outside the frame loop.
    static void RunLayout();
    static void RenderScreen();
};

}  // namespace eng
