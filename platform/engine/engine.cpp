/*
 * Runs the frame loop and owns the scene tree. Step advances the clock and then calls components,
 * routines, delayed calls and phase hooks in a fixed order, with destruction last. Callbacks may
 * create, cancel or destroy things at any point, so the lists are changed with care: entries are
 * marked or nulled first and erased later, batches are swapped out before they run, and references
 * that turn null are used where an object may be gone. Create, find and destroy calls work on the
 * same tree of owned objects.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/engine_impl.h"
#include "platform/engine/log.h"

namespace eng {
namespace {

// The engine constructed last. Components reach their lists through it, even while they are being
// destroyed.
Engine* g_current = nullptr;

constexpr int kMaxFixedStepsPerFrame = 5;
constexpr int kMaxDestroyRounds = 16;  // OnDestroy may destroy more; later ones wait a frame
// Summed frame times can miss a due time by a rounding error; this tolerance keeps such a call
// from slipping a whole frame.
constexpr double kTimeEpsilon = 1e-6;

void CollectTree(SceneObject& o, std::vector<Ref<SceneObject>>& objects, std::vector<Ref<Component>>& components) {
    // Parents come before their children, which sets the order of OnDisable and OnDestroy in
    // DestroyTree.
    objects.emplace_back(&o);
    for (const auto& c : o.components()) components.emplace_back(c.get());
    for (const auto& child : o.children()) CollectTree(*child, objects, components);
}

}  // namespace

// [Engine::Impl: components]

void Engine::Impl::Register(Component& c) {
    // The stored index lets Unregister find the slot without a search.
    c.engineIndex_ = components.size();
    components.push_back(&c);
}

void Engine::Impl::Unregister(Component& c) {
    // The slot must still hold this component. After the first call the index is out of range, so
    // a second call does nothing.
    if (c.engineIndex_ < components.size() && components[c.engineIndex_] == &c) {
        // Nulled and not erased, since erasing would shift the entries under a running walk.
        components[c.engineIndex_] = nullptr;
        componentsHoles = true;
    }
    c.engineIndex_ = static_cast<std::size_t>(-1);
}

void Engine::Impl::CompactComponents() {
    // Moving entries during a walk would make it skip or repeat components, so the holes wait
    // until no walk is running.
    if (!componentsHoles || componentWalks > 0) return;
    std::size_t out = 0;
    for (Component* c : components) {
        if (!c) continue;
        c->engineIndex_ = out;
        components[out++] = c;
    }
    components.resize(out);
    componentsHoles = false;
}

void Engine::Impl::RefreshEnabled(Component& c) {
    if (c.destroying_ || !c.awoken_ || !c.owner_) return;  // a destroyed one gets OnDisable at frame end
    bool should = c.enabled_ && c.owner_->activeInHierarchy();
    if (should && !c.enabledCalled_) {
        // Set before the call: if OnEnable disables its own component, the nested refresh sees the
        // flag and delivers OnDisable.
        c.enabledCalled_ = true;
        Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!should && c.enabledCalled_) {
        c.enabledCalled_ = false;
        Guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Engine::Impl::Awaken(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
    // Comes after Awake, so a component that disables itself there gets no OnEnable.
    RefreshEnabled(c);
}

template <class F>
void Engine::Impl::WalkComponents(std::string_view what, F&& call) {
    // Holds off CompactComponents, also for walks nested in a callback.
    ++componentWalks;
    // Components attached during the walk sit past `n` and join on the next walk.
    for (std::size_t i = 0, n = components.size(); i < n; ++i) {
        // Read afresh by index each time, because a callback may grow the list or null a slot.
        Component* c = components[i];
        if (!c || !c->started_ || !c->enabledCalled_ || c->destroying_) continue;
        Guarded(*c, what, [&] { call(*c); });
    }
    --componentWalks;
}

void Engine::Impl::RunStarts() {
    std::vector<Ref<Component>> batch;
    // Swapped out, so components queued by a Start call wait for the next RunStarts instead of
    // growing this batch.
    batch.swap(pendingStart);
    std::vector<Ref<Component>> waiting;
    for (const auto& r : batch) {
        Component* c = r.Get();
        if (!c || c->destroying_ || c->started_) continue;
        if (!c->enabledCalled_) {  // hidden or disabled: Start waits for its first shown frame
            waiting.push_back(r);
            continue;
        }
        c->started_ = true;
        Guarded(*c, "Start", [&] { c->Start(); });
    }
    // The waiting ones go ahead of those queued meanwhile, which keeps the order of arrival.
    pendingStart.insert(pendingStart.begin(), waiting.begin(), waiting.end());
}

// [Engine::Impl: invokes]

void Engine::Impl::CancelInvokes(const Component& c, std::string_view method, bool all) {
    // Only marks the entries. Erasing them here would shift the indices that RunInvokes may be
    // working through.
    for (auto& e : invokes)
        if (!e.cancelled && (all || e.method == method) && e.target.Get() == &c) e.cancelled = true;
}

void Engine::Impl::RunInvokes() {
    const double now = engine.time_.time;
    // The due entries are chosen before any runs, so a method that invokes itself with no delay
    // cannot keep this loop going.
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < invokes.size(); ++i)
        if (!invokes[i].cancelled && invokes[i].dueAt <= now + kTimeEpsilon) due.push_back(i);
    // Stable, so calls due at the same time run in the order they were queued.
    std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) { return invokes[a].dueAt < invokes[b].dueAt; });

    ++invokeWalks;
    for (std::size_t i : due) {
        InvokeEntry& e = invokes[i];  // re-fetched each time: calls may append invokes
        if (e.cancelled) continue;
        Component* c = e.target.Get();
        if (!c || c->destroying_) {
            e.cancelled = true;
            continue;
        }
        if (!c->owner_->activeInHierarchy()) continue;  // paused while hidden; runs once shown
        if (e.repeating) {
            // No catch-up: skip every tick the long frame swallowed, keep the period's grid.
            double behind = now - e.dueAt;
            // With a period of 0.5, due at 1.0 and now 2.1, behind is 1.1, floor(2.2) + 1 gives 3
            // ticks and the next call is due at 2.5. One that is exactly on time moves by one
            // tick.
            double ticks = std::floor(behind / e.period + kTimeEpsilon) + 1;
            e.dueAt += ticks * e.period;
        } else {
            // Marked before the call, so inside the method IsInvoking does not count this entry
            // and a new Invoke stands by itself.
            e.cancelled = true;
        }
        // Copied, because the method may append to the list and so move the entry that e refers
        // to.
        std::string method = e.method;
        Guarded(*c, "Invoke", [&] {
            if (!c->CallMethod(method))
                LogWarning(TypeName(*c) + ": no method \"" + method + "\" to invoke on " + c->owner_->Path());
        });
    }
    --invokeWalks;
    // Only the outermost walk erases, since an outer one still holds indices.
    if (invokeWalks == 0)
        invokes.erase(std::remove_if(invokes.begin(), invokes.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                      invokes.end());
}

// [Engine::Impl: phases]

void Engine::Impl::RunHooks(Phase phase) {
    // Hooks added while the phase runs wait for its next run; the second bound covers a list that
    // has become shorter.
    for (std::size_t i = 0, n = hooks.size(); i < n && i < hooks.size(); ++i) {
        // Shares ownership, so the hook outlives its own call even if it leaves the list.
        std::shared_ptr<PhaseHook> hook = hooks[i];
        if (hook->removed || hook->phase != phase || !hook->fn) continue;
        try {
            hook->fn();
        } catch (const std::exception& e) {
            LogEmit(LogKind::Exception, std::string("Engine: phase hook threw: ") + e.what());
        } catch (...) {
            LogEmit(LogKind::Exception, "Engine: phase hook threw: unknown exception");
        }
    }
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](const auto& h) { return h->removed; }), hooks.end());
}

void Engine::Impl::RunDeferred() {
    std::vector<std::function<void()>> batch;
    // An action deferred by one of these actions lands in the fresh list and runs in the next
    // frame.
    batch.swap(deferred);
    for (auto& action : batch) {
        try {
            if (action) action();
        } catch (const std::exception& e) {
            LogEmit(LogKind::Exception, std::string("Engine: deferred action threw: ") + e.what());
        } catch (...) {
            LogEmit(LogKind::Exception, "Engine: deferred action threw: unknown exception");
        }
    }
}

std::unique_ptr<SceneObject> Engine::Impl::Detach(SceneObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : roots;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &o) {
            // Ownership is moved out before the slot is erased, so the object lives on until the
            // caller drops the result. It is null if the object is in no list.
            std::unique_ptr<SceneObject> owned = std::move(*it);
            list.erase(it);
            o.parent_ = nullptr;
            return owned;
        }
    return nullptr;
}

void Engine::Impl::MarkDestroying(SceneObject& o) {
    // Marks the whole subtree at once, so its updates, routines and delayed calls stop now
    // although the memory is freed later.
    o.destroying_ = true;
    for (const auto& c : o.components_) {
        c->destroying_ = true;
        StopRoutinesOf(*c);
        CancelInvokes(*c, {}, true);
    }
    for (const auto& child : o.children_) MarkDestroying(*child);
}

void Engine::Impl::DestroyTree(SceneObject& object) {
    std::vector<Ref<SceneObject>> objects;
    std::vector<Ref<Component>> comps;
    // Collected up front as references: callbacks may change the tree or free parts of it, and
    // freed ones then read as null.
    CollectTree(object, objects, comps);
    Ref<SceneObject> root(&object);
    MarkDestroying(object);
    for (const auto& r : comps)
        if (Component* c = r.Get(); c && c->enabledCalled_) {
            // This loop finishes before the next begins, so the tree's OnDisable calls come before
            // its first OnDestroy. Clearing the flag first prevents a second call.
            c->enabledCalled_ = false;
            Guarded(*c, "OnDisable", [&] { c->OnDisable(); });
        }
    for (const auto& r : comps)
        if (Component* c = r.Get(); c && c->awoken_) {
            c->awoken_ = false;  // OnDestroy runs once even when the tree is destroyed twice over
            Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    // A callback may already have freed the root. Otherwise it leaves its parent's list first and
    // then takes its components and children with it.
    if (SceneObject* o = root.Get()) Detach(*o).reset();
}

void Engine::Impl::DestroyComponentNow(Component& c) {
    Ref<Component> ref(&c);
    c.destroying_ = true;
    StopRoutinesOf(c);
    CancelInvokes(c, {}, true);
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        Guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
    // OnDisable may have freed the component, so the reference is tested before c is touched
    // again; the same holds after OnDestroy.
    if (ref && c.awoken_) {
        c.awoken_ = false;
        Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    if (!ref) return;
    auto& list = c.owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // The component is destroyed on return, when its owner's list no longer contains it.
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            return;
        }
}

void Engine::Impl::RunDestroys() {
    for (int round = 0; round < kMaxDestroyRounds; ++round) {
        if (destroyObjects.empty() && destroyComponents.empty()) break;
        std::vector<Ref<Component>> comps;
        std::vector<Ref<SceneObject>> objects;
        // What OnDestroy adds goes into the emptied lists and is handled in the next round. After
        // the last round the remainder waits for the next call.
        comps.swap(destroyComponents);
        objects.swap(destroyObjects);
        for (const auto& r : comps)
            if (Component* c = r.Get()) DestroyComponentNow(*c);
        for (const auto& r : objects)
            if (SceneObject* o = r.Get()) DestroyTree(*o);
    }
    CompactComponents();
    CompactRoutines();
}

// [Engine]

Engine::Engine() : impl_(std::make_unique<Impl>(*this)) {
    if (g_current) LogWarning("Engine: a second engine replaces the current one");
    g_current = this;
}

Engine::~Engine() {
    Impl& impl = *impl_;
    impl.tearingDown = true;
    // The scene ends as if every root were destroyed: OnDisable, OnDestroy, then freed.
    for (int round = 0; round < kMaxDestroyRounds && !impl.roots.empty(); ++round) {
        // A copy of the list, since destroying a root removes it from impl.roots.
        std::vector<Ref<SceneObject>> roots;
        for (const auto& r : impl.roots) roots.emplace_back(r.get());
        for (const auto& r : roots)
            if (SceneObject* o = r.Get()) impl.DestroyTree(*o);
    }
    // Roots still being created after the last round are freed here without callbacks.
    impl.roots.clear();
    for (auto& e : impl.routines) impl.Finish(*e);
    impl.routines.clear();
    impl.invokes.clear();
    impl.hooks.clear();
    impl.deferred.clear();
    // Cleared late, because the component destructors above find the engine through it. A newer
    // engine that has taken over stays current.
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Get() {
    if (!g_current) {
        LogEmit(LogKind::Assert, "Engine: Engine::Get() with no engine");
        // There is no engine to return, so callers that may run without one ask Exists first.
        std::abort();
    }
    return *g_current;
}

bool Engine::Exists() { return g_current != nullptr; }

void Engine::Step(float deltaSeconds) {
    Impl& impl = *impl_;
    if (impl.inStep) {
        LogError("Engine: Step called from inside a frame; ignored");
        return;
    }
    // Negative, NaN and infinite times count as 0; the frame still runs, but the clock stands
    // still.
    if (!(deltaSeconds >= 0) || !std::isfinite(deltaSeconds)) deltaSeconds = 0;
    impl.inStep = true;
    time_.deltaTime = deltaSeconds;
    time_.time += deltaSeconds;
    time_.realtimeSinceStartup = time_.time;
    ++time_.frameCount;

    impl.RunHooks(Phase::Input);

    const double fixed = time_.fixedDeltaTime > 0 ? time_.fixedDeltaTime : 0.02;
    impl.fixedAccumulator += deltaSeconds;
    int steps = 0;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. A frame of
    // 0.2 stops after five steps with 0.1 left, which the line after the loop drops.
    while (impl.fixedAccumulator + kTimeEpsilon >= fixed && steps < kMaxFixedStepsPerFrame) {
        impl.fixedAccumulator -= fixed;
        ++steps;
        impl.WalkComponents("FixedUpdate", [](Component& c) { c.FixedUpdate(); });
    }
    if (impl.fixedAccumulator + kTimeEpsilon >= fixed) impl.fixedAccumulator = 0;  // a long frame drops its backlog

    // Before the update walks, which skip components that have not started, so Start comes ahead
    // of a component's first Update.
    impl.RunStarts();
    impl.WalkComponents("Update", [](Component& c) { c.Update(); });
    impl.WalkComponents("LateUpdate", [](Component& c) { c.LateUpdate(); });
    impl.RunRoutines(false);
    impl.RunInvokes();
    impl.RunHooks(Phase::Tweens);
    impl.RunHooks(Phase::Layout);
    impl.RunHooks(Phase::Render);
    // The second routine pass of the frame, placed after the render hooks.
    impl.RunRoutines(true);
    impl.RunHooks(Phase::EndOfFrame);
    impl.RunDeferred();
    // Last, so objects passed to Destroy stay allocated for the rest of the frame, and those
    // destroyed by deferred actions still go in this one.
    impl.RunDestroys();
    impl.inStep = false;
}

int Engine::AddPhaseHook(Phase phase, std::function<void()> hook) {
    auto h = std::make_shared<PhaseHook>();
    h->id = impl_->nextHookId++;
    h->phase = phase;
    h->fn = std::move(hook);
    impl_->hooks.push_back(h);
    return h->id;
}

void Engine::RemovePhaseHook(int id) {
    for (auto& h : impl_->hooks)
        if (h->id == id) h->removed = true;
}

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(std::move(name));
    SceneObject* o = owned.get();
    o->parent_ = parent;
    if (parent) {
        // A child made under a dying parent is dying too: Destroy ignores it and it is freed with
        // the parent.
        o->destroying_ = parent->destroying_;
        parent->children_.push_back(std::move(owned));
    } else {
        impl_->roots.push_back(std::move(owned));
    }
    o->activeInHierarchy_ = o->activeSelf_ && (!parent || parent->activeInHierarchy_);
    return o;
}

void Engine::Destroy(SceneObject* object) {
    // The flag also covers children of a destroyed object, so nothing is queued twice.
    if (!object || object->destroying_) return;
    impl_->MarkDestroying(*object);
    impl_->destroyObjects.emplace_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    impl_->StopRoutinesOf(*component);
    impl_->CancelInvokes(*component, {}, true);
    impl_->destroyComponents.emplace_back(component);
}

void Engine::DestroyImmediate(SceneObject* object) {
    // An object already queued by Destroy is still accepted; its queued reference then reads as
    // null and RunDestroys passes over it.
    if (!object) return;
    // Freeing the object would erase it from the list that is being walked.
    if (object->parent_ && object->parent_->walkDepth_ > 0) {
        LogError("Engine: cannot free \"" + object->Path() + "\" while the children of \"" + object->parent_->Path() +
                 "\" are being walked; destroyed at the end of the frame instead");
        Destroy(object);
        return;
    }
    impl_->DestroyTree(*object);
    impl_->CompactComponents();
}

namespace {

SceneObject* FindActiveByName(const SceneObject& o, std::string_view name) {
    // An inactive or dying object hides its whole subtree from the search, which goes depth first.
    if (!o.activeInHierarchy() || o.IsDestroying()) return nullptr;
    if (o.name() == name) return const_cast<SceneObject*>(&o);
    for (const auto& child : o.children())
        if (SceneObject* found = FindActiveByName(*child, name)) return found;
    return nullptr;
}

SceneObject* ActiveChild(const SceneObject& o, std::string_view name) {
    for (const auto& child : o.children())
        if (child->name() == name && child->activeInHierarchy() && !child->IsDestroying()) return child.get();
    return nullptr;
}

}  // namespace

SceneObject* Engine::Find(std::string_view nameOrPath) const {
    // The slash is simply dropped, so "/Panel" is searched at any depth like "Panel".
    if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    std::size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& root : impl_->roots)
            if (SceneObject* found = FindActiveByName(*root, nameOrPath)) return found;
        return nullptr;
    }
    std::string_view first = nameOrPath.substr(0, slash);
    for (const auto& root : impl_->roots) {
        if (root->name() != first || !root->activeInHierarchy() || root->IsDestroying()) continue;
        SceneObject* cur = root.get();
        std::string_view rest = nameOrPath.substr(slash + 1);
        while (cur) {
            std::size_t next = rest.find('/');
            // For "UI/Panel/Close" the root is "UI" and this takes "Panel", then "Close"; with no
            // slash left, substr takes the remainder. The first active match is followed without
            // going back, but another root of the same name is still tried.
            cur = ActiveChild(*cur, rest.substr(0, next));
            if (next == std::string_view::npos) break;
            rest.remove_prefix(next + 1);
        }
        if (cur) return cur;
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::Roots() const {
    std::vector<SceneObject*> out;
    out.reserve(impl_->roots.size());
    // Plain pointers in a copied list: creating or removing roots does not disturb a loop over it,
    // but a pointer is good only while its object lives.
    for (const auto& r : impl_->roots) out.push_back(r.get());
    return out;
}

SceneObject* Engine::FindRoot(std::string_view name) const {
    // Unlike Find, this also returns a root that is inactive or being destroyed.
    for (const auto& r : impl_->roots)
        if (r->name() == name) return r.get();
    return nullptr;
}

// The list has no lock, so this must be called on the thread that runs Step.
void Engine::Defer(std::function<void()> action) { impl_->deferred.push_back(std::move(action)); }

void Engine::Guard(Component& component, std::string_view what, const std::function<void()>& action) {
    Guarded(component, what, [&] {
        if (action) action();
    });
}

}  // namespace eng
