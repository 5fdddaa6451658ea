#pragma once

// Engine internals shared by the engine's own .cpp files; not for modules outside platform/engine.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace eng {

// One started routine: the outermost coroutine frame; nested ones hang off its waits.
struct RoutineEntry {
    std::uint64_t id = 0;
    Component* owner = nullptr;   // cleared when the owner stops it; entries never outlive owners
    Routine::Handle root;
    bool running = false;         // some frame of this chain is on the stack
    bool stopRequested = false;   // stop once it is off the stack
    bool dead = false;            // frame destroyed; the entry waits for compaction
};

struct InvokeEntry {
    std::uint64_t seq = 0;
    Ref<Component> target;
    std::string method;
    double dueAt = 0;
    float period = 0;
    bool repeating = false;
    bool cancelled = false;
};

struct PhaseHook {
    int id = 0;
    Phase phase = Phase::Input;
    std::function<void()> fn;
    bool removed = false;
};

struct Engine::Impl {
    Engine& engine;
    explicit Impl(Engine& e) : engine(e) {}

    std::vector<std::unique_ptr<SceneObject>> roots;

    // Every attached component, in attach order; freed ones leave nullptr until compaction.
    std::vector<Component*> components;
    bool componentsHoles = false;
    int componentWalks = 0;  // >0 while `components` is walked: no compaction
    std::vector<Ref<Component>> pendingStart;

    std::vector<Ref<SceneObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;

    std::vector<std::shared_ptr<PhaseHook>> hooks;  // shared: a hook may add hooks while it runs
    int nextHookId = 1;

    std::vector<std::unique_ptr<RoutineEntry>> routines;
    std::uint64_t nextRoutineId = 1;
    int routineWalks = 0;

    std::vector<InvokeEntry> invokes;
    std::uint64_t nextInvokeSeq = 1;
    int invokeWalks = 0;

    std::vector<std::function<void()>> deferred;

    double fixedAccumulator = 0;
    bool inStep = false;
    bool tearingDown = false;

    // [Components]
    void Register(Component& c);
    void Unregister(Component& c);
    void CompactComponents();
    // Runs OnEnable / OnDisable when the component's active-and-enabled state changed.
    void RefreshEnabled(Component& c);
    void Awaken(Component& c);

    // [Routines]
    RoutineHandle Start(Component& owner, Routine routine);
    void Advance(RoutineEntry& e);
    void Finish(RoutineEntry& e);
    void StopRoutine(RoutineEntry& e);
    void StopRoutinesOf(Component& c);
    void RunRoutines(bool endOfFrame);
    void CompactRoutines();

    // [Invokes]
    void RunInvokes();
    void CancelInvokes(const Component& c, std::string_view method, bool all);

    // [Frame phases]
    void RunHooks(Phase phase);
    void RunStarts();
    void RunDeferred();
    template <class F> void WalkComponents(std::string_view what, F&& call);
    void RunDestroys();
    void MarkDestroying(SceneObject& object);  // callbacks, routines and invokes of the subtree stop
    void DestroyTree(SceneObject& object);
    void DestroyComponentNow(Component& c);

    // Detaches the owning pointer of `o` from its parent or the roots; null when not found.
    std::unique_ptr<SceneObject> Detach(SceneObject& o);
};

// Names for logs: "Image" for eng::Image, "UIAttire" for UIAttire.
std::string TypeName(const Component& c);

// Logs an exception caught around `what` on `component` ("Engine: Update of A/B (Type) threw: ...").
void LogCallbackException(const Component& component, std::string_view what, std::string_view message);

// Calls a component callback with the engine's per-call guard.
template <class F>
inline void Guarded(Component& c, std::string_view what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogCallbackException(c, what, e.what());
    } catch (...) {
        LogCallbackException(c, what, "unknown exception");
    }
}

}  // namespace eng
