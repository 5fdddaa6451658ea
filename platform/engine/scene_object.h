#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace eng {

class Component;
class SceneObject;
class Engine;
struct TemplateOrigin;  // the template tree an object was built from (templates.cpp)

// The transform of a scene object. Every transform is a rect transform: outside a canvas
// the rect fields are simply unused. Layout (the frame's layout phase, see engine.h)
// resolves anchors against the parent rect; `localPosition` is the pivot's place in the
// parent's space, as the game's engine defines it for rect transforms:
//   localPosition.xy = anchor reference point + anchoredPosition
// where the anchor reference point is the anchors' lerp inside the parent rect, measured
// from the parent's pivot. Setting localPosition writes anchoredPosition back.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return owner_; }

    // [Rect fields]
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    float localZ = 0;  // z of localPosition
    Vec3 localScale{1, 1, 1};
    float localEulerZ = 0;  // degrees, not wrapped: tweens may pass 360

    // [Derived] Each reads the current tree; no caching survives a change.
    // A root has no parent rect: its rect is its own sizeDelta and localPosition its anchoredPosition.
    Vec2 RectSize() const;        // the rect's width and height after anchors
    Rect LocalRect() const;       // rect in own local space (pivot at origin)
    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 p);
    Vec3 position() const;        // world (canvas) position of the pivot
    void SetPosition(Vec3 p);
    Vec2 LossyScale() const;
    float WorldEulerZ() const;
    // World <-> local points (local = own space, pivot at origin, before own scale/rotation applied).
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    // The four world corners of the rect: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vec2 out[4]) const;

    // Sets anchors to the parent's full rect with zero offsets.
    void Stretch();
    void SetSizeWithCurrentAnchors(Vec2 size);

private:
    SceneObject& owner_;
};

// A node of the scene: name, own active flag, ordered children, one transform, components.
// Ownership: a parent owns its children and components (unique_ptr); roots are owned by
// the Engine. Destroying an object destroys its subtree (deferred, see Engine::Destroy).
class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // [Activity]
    // - SetActive runs hidden/shown callbacks on the subtree's components whose effective
    //   activity changes, immediately, parents before children. Hiding stops the routines of
    //   the components it hides.
    // - While those callbacks run, the child lists being walked refuse SetParent and
    //   SetSiblingIndex (logged); use Engine::Defer.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // [Hierarchy]
    // - SetParent(nullptr) makes it a root. worldPositionStays keeps the world pivot position.
    // - Refused with a log line while the parent's child list is being walked.
    SceneObject* parent() const { return parent_; }
    void SetParent(SceneObject* newParent, bool worldPositionStays = false);
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject* GetChild(std::size_t index) const;
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Child path "BG/Scroll View/Viewport/Content": names may hold blanks and parentheses;
    // finds inactive children too; nullptr when any step is missing; "" is this object.
    // Names match exactly; among siblings of one name the first in sibling order wins.
    SceneObject* FindChild(std::string_view path) const;
    // "Root/Child/Grandchild" from the root of this object's tree.
    std::string Path() const;
    bool IsChildOf(const SceneObject* ancestor) const;  // true for the object itself too

    // [Components]
    // - AddComponent constructs, attaches, and runs its created callback at once; shown and
    //   first-frame callbacks follow the engine's rules.
    // - GetComponent* search exact and derived types (dynamic_cast); includeInactive as named.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // [Messages] Run every method named `message` (RegisterMethod) of enabled components on
    // active objects; nothing happens when none answers.
    // - SendMessage: this object's components only. BroadcastMessage: this object, then its
    //   subtree in tree order; an inactive object and everything under it is skipped.
    // - Receivers are collected first; one hidden or destroyed by an earlier handler is skipped.
    void SendMessage(std::string_view message);
    void BroadcastMessage(std::string_view message);

    bool IsDestroying() const { return destroying_; }

private:
    friend class Engine;
    friend class Component;
    friend class Templates;
    void PropagateActivity(bool wasActive);

    std::string name_;
    Transform transform_{*this};
    bool activeSelf_ = true;
    bool destroying_ = false;
    int walkDepth_ = 0;  // >0 while children_ is being walked
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeInHierarchy_ = true;  // cache of activeSelf_ and every ancestor's, kept by PropagateActivity
    std::shared_ptr<const TemplateOrigin> templateOrigin_;  // set on objects built from a template
    const void* templateNode_ = nullptr;                          // this object's node inside that template
};

// Behaviour attached to a scene object. Callbacks, in the order they can run (the frame
// order itself is documented in engine.h):
// - Awake: created, synchronously inside AddComponent / template instantiation (after the
//   template's fields were bound).
// - OnEnable: each time it becomes active and enabled (also right after Awake when active).
// - Start: once, before the first frame in which it is active; postponed while hidden.
// - FixedUpdate / Update / LateUpdate: per fixed step / per frame, while active and enabled,
//   once Start has run.
// - OnDisable: each time it stops being active and enabled (also before OnDestroy).
// - OnDestroy: at the end of the frame of Destroy, before it is freed.
// No exception escapes a callback: the engine catches per call and logs the object's path.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& gameObject() const { return *owner_; }
    bool HasOwner() const { return owner_ != nullptr; }  // false only before AttachComponent
    Transform& transform() const { return owner_->transform(); }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool IsDestroying() const { return destroying_; }  // Destroy was called; freed at frame end

    // [Lifecycle callbacks] empty by default, in call order.
    virtual void Awake() {}        // runs when created
    virtual void OnEnable() {}     // runs when it becomes active and enabled
    virtual void Start() {}        // runs once before its first active frame
    virtual void FixedUpdate() {}  // runs each fixed step while active
    virtual void Update() {}       // runs each frame while active
    virtual void LateUpdate() {}   // runs each frame after every Update, while active
    virtual void OnDisable() {}    // runs when it stops being active and enabled
    virtual void OnDestroy() {}    // runs at the end of the frame it was destroyed in

    // Template fields: called once by template instantiation before Awake, with the
    // component's JSON object; resolve object references through the context.
    virtual void Deserialize(const class TemplateFields& fields) {}

    // [Routines] owned by this component; stopped (and destroyed, never resumed) when its object
    // is hidden or the component is destroyed. Disabling only the component does not stop them.
    // - StartCoroutine on a hidden or destroyed component logs a warning and returns a null handle.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // [Named methods] used by messages and Invoke. Register in the constructor or Awake.
    void RegisterMethod(std::string name, std::function<void()> method);
    bool HasMethod(std::string_view name) const;
    bool CallMethod(std::string_view name);  // false when no such method

    // [Invoke] by method name, on virtual time, no catch-up: a repeating invoke runs at most
    // once per frame however long the frame was. Cancelled when the component is destroyed;
    // paused (not run) while hidden.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float firstDelay, float period);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

private:
    friend class SceneObject;
    friend class Engine;
    friend class Templates;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool destroying_ = false;
    std::size_t engineIndex_ = static_cast<std::size_t>(-1);  // place in the engine's update list
    int routineCount_ = 0;                                     // live routines owned by this component
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    std::map<std::string, std::function<void()>, std::less<>> methods_;
};

// [Template bodies]
template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& child : children_) {
        auto sub = child->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}
template <class T> T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace eng
