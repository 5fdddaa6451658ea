#pragma once

#include <vector>

#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_types.h"

namespace eng {

// Base of the layout groups: they place their active children (those not ignoring layout)
// in the frame's layout pass, setting each child's anchors to the parent's top left, its
// position and (where the group controls it) its size. Positions written by hand to such
// children are overwritten by the next pass.
class LayoutGroup : public UIBehaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // [Layout pass] Places the children inside a rect of `size`.
    virtual void SetLayout(Vec2 size) = 0;
    // The size the children need (padding included), for fitters and parent groups.
    virtual Vec2 PreferredSize(Vec2 currentSize) = 0;

    // Children the group places, in sibling order.
    std::vector<SceneObject*> rectChildren() const;

    void Deserialize(const TemplateFields& fields) override;

protected:
    LayoutGroup() : UIBehaviour(kLayoutGroup) {}
    // Puts a child's rect at (x, y) from the parent's top left (y downwards), with `size`.
    static void PlaceChild(SceneObject& child, float x, float y, Vec2 size);
};

// Preferred sizes as the layout sees them (LayoutElement, layout group, text, picture).
namespace LayoutUtility {
Vec2 GetPreferredSize(SceneObject& object);
float GetPreferredWidth(SceneObject& object);
float GetPreferredHeight(SceneObject& object);
}  // namespace LayoutUtility

// Lays out one subtree now (fitters and groups), for code that needs a size before the
// frame's layout pass.
namespace LayoutRebuilder {
void ForceRebuildLayoutImmediate(SceneObject& object);
}

}  // namespace eng
