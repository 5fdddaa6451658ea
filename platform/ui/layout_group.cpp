/*
 * Holds the parts that layout groups share: choosing the children to place, anchoring a child from
 * its parent's top left, and reading alignment and padding from a template. GetPreferredSize
 * measures an object by asking its LayoutElement first, then an enabled layout group, then an
 * enabled graphic. When a group is asked, its PreferredSize takes over.
 */
#include "platform/ui/layout_group.h"

#include <cmath>

#include "platform/json/json.h"
#include "platform/ui/canvas_pass.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_geometry.h"
#include "platform/ui/ui_fields.h"

namespace eng {

// The pointers are borrowed from the children's owner, so use the list before children are
// removed. Only activeSelf counts here, and a disabled LayoutElement does not take its child out.
std::vector<SceneObject*> LayoutGroup::rectChildren() const {
    std::vector<SceneObject*> out;
    if (!HasOwner()) return out;
    for (const auto& child : gameObject().children()) {
        if (!child->activeSelf()) continue;
        const auto* le = child->GetComponent<LayoutElement>();
        if (le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(child.get());
    }
    return out;
}

// Equal anchors make sizeDelta the child's full size. The pivot shifts the position, and y is
// negated because local space points up: x 10, y 20, size 100 x 40 and a centred pivot give (60,
// -40).
void LayoutGroup::PlaceChild(SceneObject& child, float x, float y, Vec2 size) {
    Transform& t = child.transform();
    t.anchorMin = t.anchorMax = Vec2{0, 1};
    t.sizeDelta = size;
    t.anchoredPosition = {x + t.pivot.x * size.x, -(y + (1 - t.pivot.y) * size.y)};
}

void LayoutGroup::Deserialize(const TemplateFields& f) {
    static constexpr std::pair<const char*, TextAnchor> kAnchors[] = {
        {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
    uifields::Enum(f, "LayoutGroup", "childAlignment", kAnchors, childAlignment);
    if (f.Has("padding")) {
        const Json& p = f.raw()["padding"];
        // A malformed list leaves the previous padding in place.
        if (p.is_array() && p.size() == 4 && p[0].is_number() && p[1].is_number() && p[2].is_number() &&
            p[3].is_number())
            padding = {p[0].get<int>(), p[1].get<int>(), p[2].get<int>(), p[3].get<int>()};
        else
            LogWarning("LayoutGroup: padding must be [left, right, top, bottom]");
    }
}

namespace LayoutUtility {

Vec2 GetPreferredSize(SceneObject& object) {
    Vec2 size{0, 0};
    bool haveW = false, haveH = false;
    if (const auto* le = object.GetComponent<LayoutElement>(); le && le->enabled()) {
        // 0 counts as a set size; only negative values fall through to the object's own
        // preference, separately for each axis.
        if (le->preferredWidth >= 0) size.x = le->preferredWidth, haveW = true;
        if (le->preferredHeight >= 0) size.y = le->preferredHeight, haveH = true;
    }
    if (haveW && haveH) return size;
    Vec2 own{0, 0};
    LayoutGroup* group = object.GetComponent<LayoutGroup>();
    // The group wins over a graphic on the same object, such as a background picture.
    if (group && group->enabled()) {
        const Rect r = LocalRectOf(object.transform());
        own = group->PreferredSize({r.w, r.h});
    } else if (Graphic* g = object.GetComponent<Graphic>(); g && g->enabled()) {
        own = g->PreferredSize();
    }
    if (!haveW) size.x = own.x;
    if (!haveH) size.y = own.y;
    return size;
}

// Both axes are measured even for one, so call GetPreferredSize once when both are needed.
float GetPreferredWidth(SceneObject& object) { return GetPreferredSize(object).x; }
float GetPreferredHeight(SceneObject& object) { return GetPreferredSize(object).y; }

}  // namespace LayoutUtility

namespace LayoutRebuilder {
void ForceRebuildLayoutImmediate(SceneObject& object) { uipass::LayoutSubtree(object); }
}  // namespace LayoutRebuilder

}  // namespace eng
