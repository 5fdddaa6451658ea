#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace eng {
struct Sprite;
class TemplateFields;
class Text;
}  // namespace eng

// Helpers every panel shares. Main thread only.
namespace PanelKit {

// Text `id` in the player's language.
std::string Text(int id);

// Sets a label to text `id` in the player's language, or to `value` as it stands; nothing
// for a null label.
void SetText(const eng::Ref<eng::Text>& label, int id);
void SetText(const eng::Ref<eng::Text>& label, std::string value);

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

// Destroys the children of `parent` from the `keep`-th on, hidden at once so this frame's
// layout and draw see only what replaces them.
void ClearChildren(eng::SceneObject& parent, std::size_t keep = 0);

// Shows or hides the child `name` of `parent`; nothing when either is missing.
void SetChildActive(eng::SceneObject* parent, std::string_view name, bool active);

// Writes the whole player record; false (already logged by the writer) when it failed.
bool SaveRecord();

// A piece in the player's lock map with any state but "false"; an absent piece counts as owned.
bool StillLocked(const std::string& id);

// An integer written in full decimal ("12", "-3"); none for anything else.
std::optional<int> ParseInt(std::string_view text);

// A template field holding a list of "atlas:sprite" references; an entry that names no
// sprite stays null (and is logged), so indexes keep their meaning.
std::vector<std::shared_ptr<eng::Sprite>> SpriteList(const eng::TemplateFields& fields, std::string_view key,
                                                     eng::SceneObject& owner);

// The click sound of buttons and the item-change sound of cells, each one play through
// GameManager::addBtnMusic: silent while music is off or before GameManager exists.
void PlayClick();
void PlayChange();

}  // namespace PanelKit
