#pragma once

#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/ref.h"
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

// Shows or hides an object, or the object of a widget; nothing for a null one.
inline void SetShown(eng::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
inline void SetShown(const eng::Ref<eng::SceneObject>& o, bool shown) { SetShown(o.Get(), shown); }
template <class T>
void SetShown(const eng::Ref<T>& widget, bool shown) {
    if (T* w = widget.Get()) w->gameObject().SetActive(shown);
}

// The click sound of buttons and the item-change sound of cells, each one play through
// GameManager::addBtnMusic: silent while music is off or before GameManager exists.
void PlayClick();
void PlayChange();

}  // namespace PanelKit
