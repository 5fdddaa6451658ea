#pragma once

namespace eng {

class SceneObject;

// The widget gallery (--gallery): instantiates "UIPrefab/Gallery" under `canvas` and wires
// its widgets (click counter, toggle and slider read-outs, input echo, a filled scroll list,
// generated pictures for the sliced, filled and raw images). Returns the gallery's root, or
// nullptr (logged) when the template is missing.
SceneObject* BuildGallery(SceneObject* canvas);

}  // namespace eng
