#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene_object.h"

namespace eng {

// The frame loop and the scene. One Engine exists per run (tests make a fresh one each).
//
// One frame (Engine::Step), in order:
//   1. input          phase hooks (the UI toolkit turns pointer events into clicks and drags)
//   2. fixed steps    FixedUpdate of every active component, once per elapsed fixed step
//                     (fixedDeltaTime, default 0.02 s); at most 5 per frame
//   3. first frames   Start of every active component that has not started
//   4. per frame      Update, then LateUpdate
//   5. routines       every routine whose wait is over, in start order
//   6. invokes        due Invoke/InvokeRepeating calls (no catch-up)
//   7. tweens         phase hooks (the tween engine)
//   8. layout         phase hooks (rect layout, layout groups)
//   9. render         phase hooks (cameras, screen, captures)
//  10. end of frame   routines waiting for WaitForEndOfFrame, then EndOfFrame hooks, then Defer actions
//  11. destroys       deferred destroys: OnDisable, OnDestroy, then freed (handles go null)
// Objects and components added during a phase join from the next pass of that phase
// (every walk is over a snapshot). Time is virtual: Step(dt) advances `time` by dt.
enum class Phase { Input, Tweens, Layout, Render, EndOfFrame, Count };

struct FrameTime {
    double time = 0;           // seconds since start, virtual
    float deltaTime = 0;       // this frame's step
    float fixedDeltaTime = 0.02f;
    long frameCount = 0;
    double realtimeSinceStartup = 0;  // same as time here: nothing in the game pauses time
};

// [Frame pacing] What a window's frame loop and renderer follow; headless runs keep their
// fixed 60 steps a second so tests stay exact.
// - targetFrameRate > 0: the frames a second the loop aims at; -1: its default of 60.
// - vSyncCount > 0: presents wait for the display's refresh; 0: they do not.
struct Application {
    static inline int targetFrameRate = -1;
    static inline int vSyncCount = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; set by the constructor, cleared by the destructor.
    static Engine& Get();
    static bool Exists();

    // [Frames]
    void Step(float deltaSeconds);
    const FrameTime& Time() const { return time_; }
    // Hooks run in registration order within their phase; the id removes one.
    int AddPhaseHook(Phase phase, std::function<void()> hook);
    void RemovePhaseHook(int id);

    // [Scene]
    // - CreateObject makes a new root (or a child of `parent`), active.
    // - Destroy is deferred to the end of the frame: the object stops receiving callbacks
    //   at once, OnDestroy runs at the end of the frame, then it is freed.
    // - DestroyImmediate runs OnDisable / OnDestroy and frees at once; while its parent's child
    //   list is being walked it is refused (logged) and falls back to Destroy.
    // - Find: an active object by name anywhere in the scene (depth first, roots in order), or a
    //   path "A/B/C" from a root (a leading "/" is allowed); inactive objects and objects being
    //   destroyed are not found. nullptr when absent.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(SceneObject* object);
    SceneObject* Find(std::string_view nameOrPath) const;
    // Roots in creation order.
    std::vector<SceneObject*> Roots() const;
    SceneObject* FindRoot(std::string_view name) const;  // active or not

    // Runs `action` at the end of this frame (after end-of-frame routines, before destroys), or
    // of the next frame when called outside Step. The deferred way to change a tree that is
    // being walked. Capture Ref<T>, not raw pointers.
    void Defer(std::function<void()> action);

    // Runs `action` for one component callback: catches and logs any exception with the
    // object's path, so one faulty component never stops the frame.
    static void Guard(Component& component, std::string_view what, const std::function<void()>& action);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    FrameTime time_;
    friend class SceneObject;
    friend class Component;
};

// Shorthands for game code.
inline Engine& engine() { return Engine::Get(); }
inline const FrameTime& Time() { return Engine::Get().Time(); }

}  // namespace eng
