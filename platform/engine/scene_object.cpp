/*
 * Implements the scene tree: rect transform math, activity, moving and reordering nodes, lookup by
 * path, attaching components and delivering messages. Transform values are worked out on demand
 * from the parents, so a change to an ancestor shows at the next read. SetActive and SetParent
 * both end in PropagateActivity, which refreshes the cached activeInHierarchy_ flags and hands the
 * components to the engine for their shown and hidden callbacks. While it runs, walkDepth_ is
 * raised on the walked object, and SetParent and SetSiblingIndex refuse to touch that child list.
 */
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/engine_impl.h"
#include "platform/engine/log.h"

namespace eng {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Positive degrees turn x towards y: (1, 0) by 90 gives (0, 1). Zero returns early, so an
// unrotated point keeps its exact floats.
Vec2 Rotate(Vec2 p, float degrees) {
    if (degrees == 0) return p;
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// A zero divisor gives 0, which keeps infinities and NaN out of transforms when a scale is 0.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

// The list that owns `o`: its parent's children or the engine's roots.
const std::vector<std::unique_ptr<SceneObject>>* OwningList(const SceneObject& o) {
    if (o.parent()) return &o.parent()->children();
    // A root's list lives in the engine, so without one there is no list to return.
    if (!Engine::Exists()) return nullptr;
    return &Engine::Get().impl().roots;
}

}  // namespace

// [Transform]

Vec2 Transform::RectSize() const {
    // Each axis is the anchors' share of the parent's size plus sizeDelta. With a parent 200 wide,
    // anchors 0 to 1 and sizeDelta.x -20, the width is 200 * 1 - 20 = 180. Equal anchors cancel
    // the parent's share and leave sizeDelta alone.
    const SceneObject* parent = owner_.parent();
    if (!parent) return sizeDelta;
    Vec2 ps = parent->transform().RectSize();
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

// The pivot is the origin, so a 200 by 100 rect with pivot (0.5, 0.5) starts at (-100, -50).
Rect Transform::LocalRect() const {
    Vec2 s = RectSize();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

namespace {
// The anchor reference point in the parent's space: where anchoredPosition is measured from.
Vec2 AnchorReference(const Transform& t) {
    const SceneObject* parent = t.Owner().parent();
    if (!parent) return {0, 0};
    Rect pr = parent->transform().LocalRect();
    // The own pivot picks the point between the two anchors. In a parent rect of {-100, -50, 200,
    // 100}, anchors 0 to 1 with pivot 0.5 give (0, 0), while both anchors at 0 give (-100, -50).
    float ax = t.anchorMin.x + (t.anchorMax.x - t.anchorMin.x) * t.pivot.x;
    float ay = t.anchorMin.y + (t.anchorMax.y - t.anchorMin.y) * t.pivot.y;
    return {pr.x + pr.w * ax, pr.y + pr.h * ay};
}
}  // namespace

Vec3 Transform::localPosition() const {
    Vec2 p = AnchorReference(*this) + anchoredPosition;
    return {p.x, p.y, localZ};
}

// Exact inverse of localPosition: the anchor reference is subtracted here and added there, so both
// must use the same one.
void Transform::SetLocalPosition(Vec3 p) {
    anchoredPosition = p.xy() - AnchorReference(*this);
    localZ = p.z;
}

// Scale, then rotation, then translation, repeated for each ancestor up to the root.
// InverseTransformPoint has to mirror any change to this order.
Vec2 Transform::TransformPoint(Vec2 local) const {
    Vec2 scaled{local.x * localScale.x, local.y * localScale.y};
    Vec2 inParent = Rotate(scaled, localEulerZ) + localPosition().xy();
    const SceneObject* parent = owner_.parent();
    return parent ? parent->transform().TransformPoint(inParent) : inParent;
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    const SceneObject* parent = owner_.parent();
    // The ancestors are undone first, from the root down; then this object's translation, rotation
    // and scale are undone in that order.
    Vec2 inParent = parent ? parent->transform().InverseTransformPoint(world) : world;
    Vec2 p = Rotate(inParent - localPosition().xy(), -localEulerZ);
    return {SafeDiv(p.x, localScale.x), SafeDiv(p.y, localScale.y)};
}

Vec3 Transform::position() const {
    const SceneObject* parent = owner_.parent();
    Vec3 lp = localPosition();
    if (!parent) return lp;
    Vec2 xy = parent->transform().TransformPoint(lp.xy());
    // Only x and y go through the parents' scale and rotation; z is a plain sum of the localZ
    // values up the tree.
    return {xy.x, xy.y, parent->transform().position().z + lp.z};
}

void Transform::SetPosition(Vec3 p) {
    const SceneObject* parent = owner_.parent();
    if (!parent) {
        SetLocalPosition(p);
        return;
    }
    Vec2 xy = parent->transform().InverseTransformPoint(p.xy());
    // The parent's world z is taken off because position() adds it back.
    SetLocalPosition({xy.x, xy.y, p.z - parent->transform().position().z});
}

// Multiplies the scales axis by axis and takes no account of rotations between the levels.
Vec2 Transform::LossyScale() const {
    Vec2 s{localScale.x, localScale.y};
    for (const SceneObject* o = owner_.parent(); o; o = o->parent()) {
        s.x *= o->transform().localScale.x;
        s.y *= o->transform().localScale.y;
    }
    return s;
}

float Transform::WorldEulerZ() const {
    float z = localEulerZ;
    for (const SceneObject* o = owner_.parent(); o; o = o->parent()) z += o->transform().localEulerZ;
    return z;
}

// Corners are converted one by one because a rotated rect is no longer aligned to the axes.
void Transform::GetWorldCorners(Vec2 out[4]) const {
    Rect r = LocalRect();
    out[0] = TransformPoint({r.x, r.y});
    out[1] = TransformPoint({r.x, r.y + r.h});
    out[2] = TransformPoint({r.x + r.w, r.y + r.h});
    out[3] = TransformPoint({r.x + r.w, r.y});
}

void Transform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

// Solves RectSize for sizeDelta. With a parent 200 wide, anchors 0 to 1 and a wanted width of 50,
// sizeDelta.x becomes 50 - 200 = -150. A root counts the parent as 0, so sizeDelta is the size
// itself.
void Transform::SetSizeWithCurrentAnchors(Vec2 size) {
    const SceneObject* parent = owner_.parent();
    Vec2 ps = parent ? parent->transform().RectSize() : Vec2{0, 0};
    sizeDelta = {size.x - ps.x * (anchorMax.x - anchorMin.x), size.y - ps.y * (anchorMax.y - anchorMin.y)};
}

// [SceneObject]

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children first, last to first, so a child's components never outlive their parent's.
    while (!children_.empty()) children_.pop_back();
    while (!components_.empty()) components_.pop_back();
}

bool SceneObject::activeInHierarchy() const { return activeInHierarchy_; }

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    PropagateActivity(!active);
}

// Recomputes the cached flag from the parent's cached flag, so parents must be updated before
// their children. The recursion stops at a node whose flag stays the same.
void SceneObject::PropagateActivity(bool) {
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // nothing below can change either
    activeInHierarchy_ = now;
    Engine::Impl* impl = Engine::Exists() ? &Engine::Get().impl() : nullptr;
    // Raised before the first callback and lowered after the last child, so callbacks cannot move
    // entries of children_ in mid-walk. The loops fix their count up front to leave out entries
    // added by callbacks, and re-check the size in case the list shrinks.
    ++walkDepth_;
    // Callbacks may add components or children: those run their own callbacks when attached.
    for (std::size_t i = 0, n = components_.size(); i < n && i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!impl) continue;
        impl->RefreshEnabled(c);
        if (!activeInHierarchy_) impl->StopRoutinesOf(c);
    }
    for (std::size_t i = 0, n = children_.size(); i < n && i < children_.size(); ++i)
        children_[i]->PropagateActivity(false);
    --walkDepth_;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf is true for the object itself too, so this one test refuses both self-parenting
    // and cycles.
    if (newParent && newParent->IsChildOf(this)) {
        LogError("SceneObject: cannot put \"" + Path() + "\" under itself or its own child \"" + newParent->Path() + "\"");
        return;
    }
    // Both lists change in a move, the old parent's and the new one's, so neither may be under a
    // walk.
    for (SceneObject* walked : {parent_, newParent}) {
        if (walked && walked->walkDepth_ > 0) {
            LogError("SceneObject: cannot move \"" + Path() + "\" while the children of \"" + walked->Path() +
                     "\" are being walked; move it from Engine::Defer instead");
            return;
        }
    }
    if (!Engine::Exists()) {
        LogError("SceneObject: cannot move \"" + name_ + "\" without an engine");
        return;
    }
    Engine::Impl& impl = Engine::Get().impl();
    // World values depend on the old ancestors, so they are read before the object leaves them.
    Vec3 worldPos = transform_.position();
    Vec2 worldScale = transform_.LossyScale();
    float worldRot = transform_.WorldEulerZ();

    std::unique_ptr<SceneObject> owned = impl.Detach(*this);
    if (!owned) {
        LogError("SceneObject: \"" + name_ + "\" is not owned by the scene; make objects with Engine::CreateObject");
        return;
    }
    // `owned` holds the object between the two lists. The parent pointer and the new list change
    // together, before anything reads the tree again.
    parent_ = newParent;
    (newParent ? newParent->children_ : impl.roots).push_back(std::move(owned));
    // An object moved under a parent that awaits destruction will go with it, so it is marked as
    // well.
    if (newParent && newParent->destroying_) destroying_ = true;

    // Local scale is the world scale over the new parent's: 2 under a parent of 4 becomes 0.5.
    // Without this branch the rect fields stay as they were and the object lands relative to the
    // new parent.
    if (worldPositionStays) {
        Vec2 ps = newParent ? newParent->transform().LossyScale() : Vec2{1, 1};
        float pr = newParent ? newParent->transform().WorldEulerZ() : 0;
        transform_.localScale.x = SafeDiv(worldScale.x, ps.x);
        transform_.localScale.y = SafeDiv(worldScale.y, ps.y);
        transform_.localEulerZ = worldRot - pr;
        transform_.SetPosition(worldPos);
    }
    // Runs last, so callbacks see the object in its final place.
    PropagateActivity(false);
}

SceneObject* SceneObject::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::size_t SceneObject::SiblingIndex() const {
    if (const auto* list = OwningList(*this))
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i].get() == this) return i;
    // Also the answer for an object that is in no list, so 0 alone does not prove it is the first
    // sibling.
    return 0;
}

void SceneObject::SetSiblingIndex(std::size_t index) {
    if (parent_ && parent_->walkDepth_ > 0) {
        LogError("SceneObject: cannot reorder \"" + Path() + "\" while the children of \"" + parent_->Path() +
                 "\" are being walked; reorder it from Engine::Defer instead");
        return;
    }
    auto* list = const_cast<std::vector<std::unique_ptr<SceneObject>>*>(OwningList(*this));
    if (!list || list->empty()) return;
    std::size_t from = SiblingIndex();
    std::size_t to = std::min(index, list->size() - 1);
    if (from == to) return;
    auto b = list->begin();
    // Rotating only the span between the two places keeps the order of the others. In [A, B, C,
    // D], moving 0 to 2 gives [B, C, A, D]; moving 3 to 1 gives [A, D, B, C].
    if (from < to) std::rotate(b + from, b + from + 1, b + to + 1);
    else std::rotate(b + to, b + from, b + from + 1);
}

// The largest index is clamped to the end of the list by SetSiblingIndex.
void SceneObject::SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    if (path.empty()) return const_cast<SceneObject*>(cur);
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('/', start);
        std::string_view step = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const SceneObject* next = nullptr;
        // The first match is final: there is no going back to a later sibling of the same name
        // when a deeper step fails.
        for (const auto& child : cur->children_)
            if (child->name_ == step) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(cur);
}

// Names are gathered from this object up to the root, then joined in reverse.
std::string SceneObject::Path() const {
    std::vector<const std::string*> names;
    for (const SceneObject* o = this; o; o = o->parent_) names.push_back(&o->name_);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it != names.rbegin()) out += '/';
        out += **it;
    }
    return out;
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    if (!ancestor) return false;
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// The owner is set before the engine hears of the component, since its callbacks may use
// gameObject() at once. Without an engine the component is still attached and owned.
Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* c = component.get();
    c->owner_ = this;
    if (destroying_) c->destroying_ = true;
    components_.push_back(std::move(component));
    if (!Engine::Exists()) {
        LogError("SceneObject: component added to \"" + name_ + "\" without an engine; it gets no callbacks");
        return c;
    }
    Engine::Impl& impl = Engine::Get().impl();
    impl.Register(*c);
    // Queued for Start before Awake runs, so components that its Awake adds stand behind it in the
    // list.
    impl.pendingStart.push_back(Ref<Component>(c));
    impl.Awaken(*c);
    return c;
}

namespace {

// Used twice per receiver, when collecting and again just before the call, because earlier
// handlers may change any of these conditions.
bool Receives(const Component* c, std::string_view message) {
    return c && !c->IsDestroying() && c->enabled() && c->gameObject().activeInHierarchy() &&
           c->HasMethod(message);
}

void CollectReceivers(const SceneObject& o, std::string_view message, bool subtree, std::vector<Ref<Component>>& out) {
    if (!o.activeInHierarchy() || o.IsDestroying()) return;
    for (const auto& c : o.components())
        if (Receives(c.get(), message)) out.emplace_back(c.get());
    if (subtree)
        for (const auto& child : o.children()) CollectReceivers(*child, message, true, out);
}

// Receivers are held as Ref, not as raw pointers, because a handler may remove a component still
// waiting in the list.
void Deliver(const std::vector<Ref<Component>>& receivers, std::string_view message) {
    for (const auto& r : receivers) {
        Component* c = r.Get();
        if (!Receives(c, message)) continue;  // a handler earlier in the walk hid or destroyed it
        Guarded(*c, message, [&] { c->CallMethod(message); });
    }
}

}  // namespace

void SceneObject::SendMessage(std::string_view message) {
    std::vector<Ref<Component>> receivers;
    CollectReceivers(*this, message, false, receivers);
    Deliver(receivers, message);
}

void SceneObject::BroadcastMessage(std::string_view message) {
    std::vector<Ref<Component>> receivers;
    CollectReceivers(*this, message, true, receivers);
    Deliver(receivers, message);
}

}  // namespace eng
