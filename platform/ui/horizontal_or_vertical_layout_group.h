#pragma once

#include "platform/ui/layout_group.h"

namespace eng {

// Places children in a row or a column, spacing apart, in sibling order. With
// childControlWidth/Height the group sets the children's sizes to their preferred sizes (or
// to the whole cross size with childForceExpand); otherwise children keep their own sizes
// and childForceExpand only spreads their slots over the free space.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool childControlWidth = false;
    bool childControlHeight = false;

    void SetLayout(Vec2 size) override;
    Vec2 PreferredSize(Vec2 currentSize) override;
    void Deserialize(const TemplateFields& fields) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    Vec2 ChildSize(SceneObject& child) const;
    bool vertical_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace eng
