#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"

// What the UI effects drive beyond images and tweens: particle bursts, animation clips and
// world-space sprites. A component that provides one derives from the interface next to
// eng::Component; the effects find it on an object and hold it weakly.

// A particle system: plays its burst, optionally with the systems of its children.
class IParticleSystem {
public:
    virtual ~IParticleSystem() = default;
    // True when the system picks a fresh random seed itself on every play.
    virtual bool useAutoRandomSeed() const = 0;
    virtual std::uint32_t randomSeed() const = 0;
    virtual void SetRandomSeed(std::uint32_t seed) = 0;
    virtual void Play(bool withChildren) = 0;
};

// An animation component that plays clips by name.
class IAnimation {
public:
    virtual ~IAnimation() = default;
    virtual void Play(std::string_view clipName) = 0;
};

// A sprite display outside the canvas.
class ISpriteRenderer {
public:
    virtual ~ISpriteRenderer() = default;
    virtual void SetSprite(std::shared_ptr<eng::Sprite> sprite) = 0;
};

// A weak handle to the component behind one of the interfaces above; null once the
// component is gone.
template <class T>
class HookRef {
public:
    HookRef() = default;
    HookRef(std::nullptr_t) {}
    explicit HookRef(T* hook) : ref_(dynamic_cast<eng::Component*>(hook)) {}

    T* Get() const { return dynamic_cast<T*>(ref_.Get()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    eng::Component* component() const { return ref_.Get(); }

    // The first enabled-or-not component of `object` that implements T; null when none.
    static HookRef Find(const eng::SceneObject* object) {
        if (!object) return {};
        for (const auto& c : object->components())
            if (auto* hook = dynamic_cast<T*>(c.get())) return HookRef(hook);
        return {};
    }

private:
    eng::Ref<eng::Component> ref_;
};
