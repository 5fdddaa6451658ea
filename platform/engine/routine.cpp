/*
 * Runs coroutines on behalf of components. An awaited object records in the coroutine's promise
 * what it waits for, and RunRoutines resumes the coroutine once that is met. Start runs a routine
 * at once up to its first wait; after that, Advance resumes the innermost nested routine and hands
 * control outwards as routines end. Finish destroys the coroutine but only marks its entry dead,
 * and CompactRoutines erases dead entries when no walk over the list is active.
 */
#include "platform/engine/routine.h"

#include <algorithm>
#include <exception>

#include "platform/engine/engine.h"
#include "platform/engine/engine_impl.h"
#include "platform/engine/log.h"

namespace eng {
namespace {

// Allows for rounding in the summed clock, which could otherwise cost a frame: a wait until 1.0 is
// over at 0.9999995.
constexpr double kTimeEpsilon = 1e-6;

// The frame stamp is what keeps a wait from ending in the frame that set it, since RunRoutines
// asks for a later frame, except for end-of-frame waits.
void SetWait(Routine::Handle h, RoutineWait wait) {
    wait.frame = Engine::Exists() ? Engine::Get().Time().frameCount : 0;
    h.promise().wait = std::move(wait);
}

double Now() { return Engine::Exists() ? Engine::Get().Time().time : 0; }

// Only the innermost routine holds a real wait; the outer ones just point inwards.
Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().wait.kind == RoutineWait::Kind::Nested && h.promise().wait.nested) h = h.promise().wait.nested;
    return h;
}

// The first failed frame from the root inwards, if any.
Routine::Handle FailedInChain(Routine::Handle h) {
    for (;;) {
        if (h.promise().failed) return h;
        if (h.promise().wait.kind != RoutineWait::Kind::Nested || !h.promise().wait.nested) return {};
        h = h.promise().wait.nested;
    }
}

}  // namespace

// [Routine]

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::await_suspend(std::coroutine_handle<> outer) {
    if (!handle_) return false;
    // The address is reinterpreted as a Routine handle, so a Routine may only be awaited from
    // inside another Routine.
    Handle outerH = Handle::from_address(outer.address());
    handle_.promise().continuation = outer;
    handle_.resume();  // nested routines start at once, like top-level ones
    // Copying the failure outwards stops the outer routine at its await. If that one was itself
    // being started by an await, the same step passes the failure on, up to the root.
    if (handle_.promise().failed) {
        outerH.promise().failed = true;
        outerH.promise().error = handle_.promise().error;
        outerH.promise().wait = {};
        return true;  // the scheduler sees the failure and ends the whole routine
    }
    if (handle_.promise().done) return false;
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Nested;
    wait.nested = handle_;
    SetWait(outerH, std::move(wait));
    return true;
}

void Routine::promise_type::unhandled_exception() noexcept {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown exception";
    }
}

namespace {
RoutineWait WaitOf(RoutineWait::Kind kind) {
    RoutineWait w;
    w.kind = kind;
    return w;
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitOf(RoutineWait::Kind::NextFrame)); }

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Seconds;
    // A negative delay counts as 0, and even 0 waits for a later frame. At time 12.5, a wait of 2
    // seconds ends at 14.5.
    w.resumeAt = Now() + std::max(0.0, seconds);
    SetWait(h, std::move(w));
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, WaitOf(RoutineWait::Kind::EndOfFrame));
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.until = std::move(predicate);
    SetWait(h, std::move(w));
}

// [Scheduler]

RoutineHandle Engine::Impl::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (owner.destroying_ || !owner.owner_ || !owner.owner_->activeInHierarchy()) {
        LogWarning("Engine: cannot start a routine on " + (owner.owner_ ? owner.owner_->Path() : std::string("(detached)")) +
                   " (" + TypeName(owner) + "): it is hidden or destroyed");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId++;
    entry->owner = &owner;
    entry->root = routine.Release();
    ++owner.routineCount_;
    RoutineEntry* e = entry.get();
    routines.push_back(std::move(entry));
    // Taken before the routine runs, because Advance may already finish it; the caller then gets
    // the id of a dead entry.
    RoutineHandle handle{e->id};
    ++routineWalks;  // keeps `e` in place while it runs
    Advance(*e);
    --routineWalks;
    return handle;
}

void Engine::Impl::Advance(RoutineEntry& e) {
    Component* owner = e.owner;
    Routine::Handle h = Leaf(e.root);
    e.running = true;
    // Cleared before resuming, so that a link to an inner routine that has ended is not followed
    // later by Leaf or FailedInChain.
    h.promise().wait = {};
    h.resume();
    // An inner routine that ended hands control back to its outer, in the same pass.
    while (!e.stopRequested && !h.promise().failed && h.promise().done && h.promise().continuation) {
        // If A awaits B and B awaits C, the end of C resumes B, and if B ends as well, A follows.
        // The loop stops as soon as one of them waits again.
        h = Routine::Handle::from_address(h.promise().continuation.address());
        h.promise().wait = {};
        h.resume();
    }
    e.running = false;
    if (e.stopRequested) {
        Finish(e);
        return;
    }
    if (Routine::Handle failed = FailedInChain(e.root)) {
        if (owner) LogCallbackException(*owner, "routine", failed.promise().error);
        Finish(e);
        return;
    }
    if (e.root.promise().done) Finish(e);
}

// May be called more than once for an entry: clearing the owner makes its count drop only once.
// For a running routine this sets a request, and Advance calls again after the coroutine has
// suspended.
void Engine::Impl::Finish(RoutineEntry& e) {
    if (e.dead) return;
    if (e.owner) {
        --e.owner->routineCount_;
        e.owner = nullptr;
    }
    if (e.running) {  // its own code is on the stack: destroy it once it suspends
        e.stopRequested = true;
        return;
    }
    // Marked dead and emptied before the destroy, so that a destructor in the coroutine's frame
    // that comes back here finds nothing left to do.
    e.dead = true;
    if (e.root) {
        Routine::Handle root = e.root;
        e.root = {};
        root.destroy();  // destroys nested routines too: they live in the outer frames
    }
}

void Engine::Impl::StopRoutine(RoutineEntry& e) { Finish(e); }

void Engine::Impl::StopRoutinesOf(Component& c) {
    if (c.routineCount_ == 0) return;
    for (std::size_t i = 0; i < routines.size() && c.routineCount_ > 0; ++i)
        if (routines[i]->owner == &c) Finish(*routines[i]);
}

void Engine::Impl::RunRoutines(bool endOfFrame) {
    const long frame = engine.time_.frameCount;
    const double now = engine.time_.time;
    ++routineWalks;
    // Routines started during this pass sit past `n` and wait for the next one.
    for (std::size_t i = 0, n = routines.size(); i < n; ++i) {
        // Entries are allocated one by one, so this reference survives when a routine started
        // during the pass makes the vector grow.
        RoutineEntry& e = *routines[i];
        if (e.dead || e.running || !e.owner) continue;
        Component& owner = *e.owner;
        // Hiding the owner ends its routines for good; they do not pick up again when it is shown.
        if (owner.destroying_ || !owner.owner_->activeInHierarchy()) {
            Finish(e);
            continue;
        }
        const RoutineWait& w = Leaf(e.root).promise().wait;
        bool ready = false;
        // The two kinds of pass never resume each other's waits. A NextFrame set in frame 10 is
        // ready in the ordinary pass of frame 11, while an end-of-frame wait may end in the frame
        // that set it.
        if (endOfFrame) {
            ready = w.kind == RoutineWait::Kind::EndOfFrame;
        } else if (w.kind != RoutineWait::Kind::EndOfFrame && frame > w.frame) {
            switch (w.kind) {
                case RoutineWait::Kind::Seconds: ready = now + kTimeEpsilon >= w.resumeAt; break;
                case RoutineWait::Kind::Until: {
                    bool threw = false;
                    try {
                        ready = !w.until || w.until();
                    } catch (const std::exception& ex) {
                        LogCallbackException(owner, "routine wait", ex.what());
                        threw = true;
                    } catch (...) {
                        LogCallbackException(owner, "routine wait", "unknown exception");
                        threw = true;
                    }
                    if (threw) {
                        Finish(e);
                        continue;
                    }
                    break;
                }
                default: ready = true; break;
            }
        }
        if (ready && !e.dead && e.owner) Advance(e);
    }
    --routineWalks;
    CompactRoutines();
}

void Engine::Impl::CompactRoutines() {
    if (routineWalks > 0) return;
    routines.erase(std::remove_if(routines.begin(), routines.end(), [](const auto& e) { return e->dead; }), routines.end());
}

}  // namespace eng
