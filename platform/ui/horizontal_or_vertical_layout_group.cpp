/*
 * Lays children out along one main axis, chosen by vertical_, with a single algorithm for rows and
 * columns. At picks the main component with vertical_ and the cross component with !vertical_.
 * ChildSize supplies the base sizes to both PreferredSize and SetLayout, so the size asked for and
 * the placement start from the same numbers. SetLayout sums them, hands out the free space and
 * then places the children one after another.
 */
#include "platform/ui/horizontal_or_vertical_layout_group.h"

#include <algorithm>

#include "platform/ui/rect_geometry.h"
#include "platform/ui/ui_fields.h"

namespace eng {
namespace {
float& At(Vec2& v, bool y) { return y ? v.y : v.x; }
float At(const Vec2& v, bool y) { return y ? v.y : v.x; }
}  // namespace

// The size a child takes before free space is shared out.
Vec2 HorizontalOrVerticalLayoutGroup::ChildSize(SceneObject& child) const {
    // An axis the group does not control keeps the child's present size; preferred sizes are
    // looked up only when at least one axis is controlled.
    const Rect r = LocalRectOf(child.transform());
    Vec2 size{r.w, r.h};
    if (childControlWidth || childControlHeight) {
        const Vec2 pref = LayoutUtility::GetPreferredSize(child);
        if (childControlWidth) size.x = pref.x;
        if (childControlHeight) size.y = pref.y;
    }
    return size;
}

Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize(Vec2) {
    const auto children = rectChildren();
    float main = 0, cross = 0;
    for (SceneObject* c : children) {
        const Vec2 s = ChildSize(*c);
        main += At(s, vertical_);
        cross = std::max(cross, At(s, !vertical_));
    }
    // The check matters: size() is unsigned, so size() - 1 would wrap to a huge number for an
    // empty group.
    if (!children.empty()) main += spacing * static_cast<float>(children.size() - 1);
    Vec2 out;
    At(out, vertical_) = main + (vertical_ ? padding.vertical() : padding.horizontal());
    At(out, !vertical_) = cross + (vertical_ ? padding.horizontal() : padding.vertical());
    return out;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(Vec2 size) {
    const auto children = rectChildren();
    if (children.empty()) return;
    const bool v = vertical_;
    const bool expandMain = v ? childForceExpandHeight : childForceExpandWidth;
    const bool expandCross = v ? childForceExpandWidth : childForceExpandHeight;
    const bool controlMain = v ? childControlHeight : childControlWidth;
    const bool controlCross = v ? childControlWidth : childControlHeight;
    const float padMainStart = v ? padding.top : padding.left;
    const float padCrossStart = v ? padding.left : padding.top;
    const float availMain = At(size, v) - (v ? padding.vertical() : padding.horizontal());
    const float availCross = At(size, !v) - (v ? padding.horizontal() : padding.vertical());
    // Fractions from the top left, the direction children are placed in.
    const float alignMain = v ? 1 - AnchorY(childAlignment) : AnchorX(childAlignment);
    const float alignCross = v ? AnchorX(childAlignment) : 1 - AnchorY(childAlignment);

    std::vector<Vec2> sizes;
    float total = 0;
    for (SceneObject* c : children) {
        Vec2 s = ChildSize(*c);
        // A controlled child that also expands fills the cross axis, replacing its preferred size
        // there.
        if (controlCross && expandCross) At(s, !v) = availCross;
        sizes.push_back(s);
        total += At(s, v);
    }
    total += spacing * static_cast<float>(children.size() - 1);
    const float free = availMain - total;
    float slotExtra = 0, pos = padMainStart;
    if (free > 0 && expandMain) {
        // Free space is split evenly. With 300 available, three 50-wide children and no spacing,
        // 150 is free and each gets 50. Controlled children grow to 100; the others stay 50 wide
        // in slots of 100.
        slotExtra = free / static_cast<float>(children.size());
        if (controlMain)
            for (Vec2& s : sizes) At(s, v) += slotExtra;
    } else if (free > 0) {
        // Without expansion the children stay packed and the whole run shifts by the alignment.
        // When free is negative neither branch runs: the run begins at the padding and overflows
        // at the far end, with no child shrunk.
        pos += free * alignMain;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vec2 s = sizes[i];
        // Controlled sizes already contain slotExtra, so it is added here only for uncontrolled
        // ones; otherwise it would count twice.
        const float slot = At(s, v) + (expandMain && !controlMain ? slotExtra : 0);
        // Aligns the child inside its slot; this adds nothing when the slot is exactly the child's
        // size.
        const float mainAt = pos + (slot - At(s, v)) * alignMain;
        const float crossAt = padCrossStart + (availCross - At(s, !v)) * alignCross;
        if (v)
            PlaceChild(*children[i], crossAt, mainAt, s);
        else
            PlaceChild(*children[i], mainAt, crossAt, s);
        pos += slot + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Deserialize(const TemplateFields& f) {
    LayoutGroup::Deserialize(f);
    uifields::Float(f, "spacing", spacing);
    uifields::Bool(f, "childForceExpandWidth", childForceExpandWidth);
    uifields::Bool(f, "childForceExpandHeight", childForceExpandHeight);
    uifields::Bool(f, "childControlWidth", childControlWidth);
    uifields::Bool(f, "childControlHeight", childControlHeight);
}

}  // namespace eng
