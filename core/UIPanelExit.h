#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

// The short exit of a pop-up. RemovePanel hands a shown panel that carries one to Play: the
// panel is unregistered at once as always, stops its panel logic and lets taps through,
// fades out while its box shrinks a little, and is destroyed when the exit ends (its
// UIDestroy runs then). The root's graphic and its children's canvas groups fade; a child
// without a canvas group is hidden at once. Placed on the panel's root in its template:
//   { "type": "UIPanelExit", "panel": {"ref": "bg"}, "dur": 0.2 }
class UIPanelExit final : public eng::Component {
public:
    UIPanelExit() = default;

    eng::Ref<eng::SceneObject> panel;  // the box that shrinks; none: only the fade
    float dur = 0.2f;                  // seconds; 0 or less: no exit, destroyed at once

    // Plays the exit and destroys the object at its end. False (nothing done) when the
    // object is hidden or the exit has no length: the caller destroys it then.
    // - Delays and tweens bound to the panel are dropped first, as its destruction would.
    // - The object is renamed "<name> (closing)", so paths find a panel opened again.
    bool Play();

    void Deserialize(const eng::TemplateFields& fields) override;

    UIPanelExit(const UIPanelExit&) = delete;
    UIPanelExit& operator=(const UIPanelExit&) = delete;
};
