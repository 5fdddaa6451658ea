#pragma once

#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

// Helpers every panel shares. Main thread only.
namespace PanelKit {

// The component T on the child at `path` of `root` (child paths find hidden children too);
// null, with one warning "<who>: no widget at <path>", when the child or the component is
// missing.
template <class T>
T* FindWidget(eng::SceneObject& root, std::string_view path, std::string_view who) {
    eng::SceneObject* o = root.FindChild(path);
    T* widget = o ? o->GetComponent<T>() : nullptr;
    if (!widget) eng::LogWarning(std::string(who) + ": no widget at " + std::string(path));
    return widget;
}

// The click sound of buttons and the item-change sound of cells, each one play through
// GameManager::addBtnMusic: silent while music is off or before GameManager exists.
void PlayClick();
void PlayChange();

}  // namespace PanelKit
