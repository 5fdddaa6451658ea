/*
 * Moves tweens and sequences to absolute times instead of adding up small steps. Node::Goto is the
 * common path: it clamps the time, begins the node once its delay has passed, calls Render, then
 * runs callbacks and settles completion. A tweener's Render turns the time into an eased fraction,
 * while a sequence's Render finds the loop and timeline position and calls Goto on its steps, so
 * sequences nest by recursion. Callbacks and lost targets can set the killed flag midway, so it is
 * tested again after such calls. The handles at the end forward to a shared node.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/tween_node.h"

namespace eng {
namespace tween_detail {

void RunCallback(std::function<void()> callback, std::string_view what) {
    // Taken by value: the callback may kill its own tween, which must not free it mid-call.
    if (!callback) return;
    // An exception is logged and ends here, so the Goto that ran the callback can still settle its
    // own state.
    try {
        callback();
    } catch (const std::exception& e) {
        LogError("Tweens: " + std::string(what) + " threw: " + e.what());
    } catch (...) {
        LogError("Tweens: " + std::string(what) + " threw an unknown exception");
    }
}

// Walks from the scene object, or from the component's owner, up through the parents. An object
// that is neither counts as alive as long as the reference resolves.
bool TargetAlive(const Ref<Object>& target) {
    Object* object = target.Get();
    if (!object) return false;
    const SceneObject* scene = dynamic_cast<const SceneObject*>(object);
    if (!scene)
        if (auto* component = dynamic_cast<const Component*>(object)) {
            if (component->IsDestroying()) return false;
            scene = &component->gameObject();
        }
    // Destroy is deferred, so a dying subtree still resolves until the frame ends.
    for (; scene; scene = scene->parent())
        if (scene->IsDestroying()) return false;
    return true;
}

// ---------------------------------------------------------------------------------------
// Node

double Node::Span() const {
    if (Endless()) return std::numeric_limits<double>::infinity();
    // The delay counts once, not per loop: delay 1, loop length 2 and 3 loops give 7.
    return delay + LoopDuration() * loops;
}

// Splits time after the delay into a loop index and a position in it; length must be above 0. The
// end of the last loop stays in that loop rather than opening another: with length 2 and 3 loops,
// local 4 gives loop 2 at 0, but local 6 gives loop 2 at 2.
void Node::SplitLoops(double local, double length, long long& loop, double& pos) const {
    double index = std::floor(local / length);
    if (!Endless() && index >= loops) {
        loop = loops - 1;
        pos = length;
        return;
    }
    // Keeps the cast below in range when an endless node is given a huge time.
    index = std::min(index, static_cast<double>(std::numeric_limits<long long>::max() / 2));
    loop = static_cast<long long>(index);
    pos = std::clamp(local - index * length, 0.0, length);
}

bool Node::TargetsAlive() const { return !hasTarget || TargetAlive(target); }

bool Node::HoldsTarget(const Ref<Object>& t) const { return hasTarget && target == t; }

// Time includes the delay and may go backwards. With fire false the values move but no callback
// runs, which is how a sequence rewinds its steps.
void Node::Goto(double time, bool fire) {
    if (killed) return;
    const double span = Span();
    time = std::max(0.0, time);
    // Snapping to the exact span keeps rounding from leaving a tween a hair short of its end and
    // never complete.
    if (time >= span - kTimeEpsilon) time = span;

    const double old = elapsed;
    const bool first = !started;
    if (first) {
        elapsed = time;
        // Still waiting: elapsed is stored but Begin is put off, so the next call is again treated
        // as the first.
        if (time < delay - kTimeEpsilon) return;
        started = true;
        if (!Begin()) {
            killed = true;
            return;
        }
    } else {
        // A finished step that is sent to its end again stops here, so its callbacks don't repeat.
        if (time == old) return;
        elapsed = time;
    }

    const double from = first ? 0.0 : std::max(0.0, old - delay);
    const double to = std::max(0.0, time - delay);
    Render(from, to, fire);
    if (killed) return;
    if (fire) RunCallback(onUpdate, "OnUpdate");
    if (killed) return;

    const bool done = !Endless() && time >= span;
    if (done && !completed) {
        // A callback may have destroyed the target during this step: the rule still holds.
        if (!TargetsAlive()) {
            killed = true;
            return;
        }
        completed = true;
        if (fire) RunCallback(onComplete, "OnComplete");
    } else if (!done) {
        // Moving back from the end reopens the node, so a step in a looping sequence can complete
        // again.
        completed = false;
    }
}

void Node::Kill(bool complete) {
    if (killed) return;
    if (complete && !completed && TargetsAlive()) {
        if (Endless()) {
            // Ends with the loop it is in, so the values land on a loop's end.
            long long loop = 0;
            double pos = 0;
            double length = LoopDuration();
            if (length > 0 && started) SplitLoops(std::max(0.0, elapsed - delay), length, loop, pos);
            // Making the loop count finite gives Span a real end. With length 2, no delay and
            // elapsed 5, the loop index is 2, so loops becomes 3 and the node goes to 6.
            loops = static_cast<int>(std::min<long long>(loop + 1, std::numeric_limits<int>::max()));
        }
        Goto(Span(), true);
    }
    killed = true;
}

// Dropping the callbacks also frees what they captured, such as a handle that would otherwise keep
// this very node alive.
void Node::Release() {
    onUpdate = nullptr;
    onComplete = nullptr;
}

// ---------------------------------------------------------------------------------------
// Tweener

void Tweener::Render(double, double to, bool) {
    // The result depends on the end time alone. A zero duration goes straight to the end value.
    float t = 1;
    if (duration > 0) {
        long long loop = 0;
        double pos = 0;
        SplitLoops(to, duration, loop, pos);
        t = static_cast<float>(pos / duration);
        // Mirroring before the ease makes the way back retrace the same curve: with duration 2,
        // time 2.5 is loop 1 at 0.5, so t is 0.25 and becomes 0.75.
        if (loopType == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    }
    Apply(EaseValue(ease, t));
    if (lost) killed = true;
}

// ---------------------------------------------------------------------------------------
// SequenceNode

bool SequenceNode::Add(Step step) {
    // Refusing steps once nested also rules out cycles, since a sequence inside another can't take
    // its parent as a step.
    if (started || elapsed > 0 || nested || killed) {
        LogWarning("Tweens: a sequence takes steps only before it starts and while it is not a step itself");
        return false;
    }
    if (step.node) {
        Node& n = *step.node;
        if (&n == this || n.nested || n.started || n.elapsed > 0 || n.killed || n.completed) {
            LogWarning("Tweens: a sequence step must be a tween just made and not in another sequence");
            return false;
        }
        // An endless step has an infinite span, which would push everything appended after it out
        // of reach.
        if (n.Endless()) {
            LogWarning("Tweens: endless loops inside a sequence play once");
            n.loops = 1;
        }
        n.nested = true;
    }
    steps_.push_back(std::move(step));
    return true;
}

// Replays the steps in the order they were added; end is the timeline's length so far and
// lastStart is where a Join lands. Append 2 s, Join 3 s, Append 1 s start at 0, 0 and 3, and the
// length is 4.
double SequenceNode::Layout(std::vector<double>* starts) const {
    std::vector<double> at(steps_.size(), 0.0);
    double end = 0, lastStart = 0;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const Step& s = steps_[i];
        const double span = s.node ? s.node->Span() : 0.0;
        switch (s.kind) {
            case Kind::Append:
                at[i] = end;
                lastStart = end;
                end += span;
                break;
            case Kind::Join:
                at[i] = lastStart;
                end = std::max(end, lastStart + span);
                break;
            case Kind::Insert:
                at[i] = s.at;
                lastStart = s.at;
                end = std::max(end, s.at + span);
                break;
            case Kind::Interval:
                // lastStart stays put, so a Join after an interval still lines up with the tween
                // before it.
                end += s.at;
                break;
            case Kind::Prepend:
                // Shifts just the steps added so far; later Insert times are not moved.
                for (std::size_t j = 0; j < i; ++j) at[j] += s.at;
                end += s.at;
                lastStart += s.at;
                break;
            case Kind::Callback:
                at[i] = end;
                break;
            case Kind::InsertCallback:
                at[i] = s.at;
                end = std::max(end, s.at);
                break;
        }
    }
    if (starts) *starts = std::move(at);
    return end;
}

// The length is fixed at Begin. Before that it is worked out on each call, as steps and their
// settings may still change.
double SequenceNode::LoopDuration() const { return started ? length_ : Layout(nullptr); }

bool SequenceNode::Begin() {
    std::vector<double> starts;
    length_ = Layout(&starts);
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        steps_[i].start = starts[i];
        if (steps_[i].node || steps_[i].callback) order_.push_back(i);
    }
    // The stable sort keeps steps with equal starts in the order they were added.
    std::stable_sort(order_.begin(), order_.end(),
                     [this](std::size_t a, std::size_t b) { return steps_[a].start < steps_[b].start; });
    // An empty timeline would loop without time passing.
    if (length_ <= 0) loops = 1;
    return true;
}

// Moves the timeline from its last position to the given one, within a single pass. Going back is
// silent even when fire is true.
void SequenceNode::RenderTimeline(double to, bool fire) {
    const double from = timelinePos_;
    timelinePos_ = to;
    if (to >= from) {
        for (std::size_t index : order_) {
            Step& s = steps_[index];
            if (s.node) {
                // A step that has started still gets the call, so it can be taken back to its own
                // start.
                if (to + kTimeEpsilon < s.start && !s.node->started) continue;
                if (!s.node->TargetsAlive()) {
                    killed = true;
                    return;
                }
                s.node->Goto(to - s.start, fire);
                if (s.node->killed) killed = true;
            } else if (!s.fired && to + kTimeEpsilon >= s.start) {
                // Set even when fire is false, so a silent pass uses the callback up until the
                // flag is cleared.
                s.fired = true;
                if (fire) RunCallback(s.callback, "AppendCallback");
            }
            if (killed) return;
        }
    } else {
        // Reverse order lets the earliest step write last, so a property driven by several steps
        // ends on the earliest one's value.
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            Step& s = steps_[*it];
            if (s.node) {
                if (!s.node->started) continue;
                s.node->Goto(to - s.start, false);
                if (s.node->killed) {
                    killed = true;
                    return;
                }
            } else if (to < s.start - kTimeEpsilon) {
                s.fired = false;
            }
        }
    }
}

void SequenceNode::Render(double from, double to, bool fire) {
    const double length = length_;
    if (length <= 0) {
        RenderTimeline(0, fire);
        return;
    }
    long long fromLoop = 0, toLoop = 0;
    double fromPos = 0, toPos = 0;
    SplitLoops(from, length, fromLoop, fromPos);
    SplitLoops(to, length, toLoop, toPos);
    // Jumps straight to the new position without replaying the loops between.
    if (to < from) {
        RenderTimeline(Backwards(toLoop) ? length - toPos : toPos, false);
        return;
    }
    // Plays each crossed loop to its end before the target loop is entered. From loop 0 to 2 both
    // 0 and 1 are played; from 0 to 5 just loop 4 is.
    for (long long loop = fromLoop; loop < toLoop; ++loop) {
        // A frame longer than many loops plays only the last of them in full.
        if (toLoop - loop > 2) loop = toLoop - 1;
        RenderTimeline(Backwards(loop) ? 0 : length, fire);
        if (killed) return;
        if (loopType == LoopType::Restart) {
            // Silently puts the steps back to their starts. The flags are then cleared by hand,
            // because the rewind leaves a callback at time 0 marked as fired. The final loop isn't
            // rewound, since SplitLoops never goes past it.
            RenderTimeline(0, false);
            if (killed) return;
            for (Step& s : steps_) s.fired = false;
        }
    }
    RenderTimeline(Backwards(toLoop) ? length - toPos : toPos, fire);
}

void SequenceNode::Release() {
    Node::Release();
    for (Step& s : steps_) {
        if (s.node) s.node->Release();
        s.callback = nullptr;
    }
}

// One dead target in any step, even one not yet reached, fails the whole sequence.
bool SequenceNode::TargetsAlive() const {
    if (!Node::TargetsAlive()) return false;
    return std::all_of(steps_.begin(), steps_.end(),
                       [](const Step& s) { return !s.node || s.node->TargetsAlive(); });
}

bool SequenceNode::HoldsTarget(const Ref<Object>& t) const {
    if (Node::HoldsTarget(t)) return true;
    return std::any_of(steps_.begin(), steps_.end(),
                       [&](const Step& s) { return s.node && s.node->HoldsTarget(t); });
}

}  // namespace tween_detail

// ---------------------------------------------------------------------------------------
// Handles

using tween_detail::Node;
using tween_detail::SequenceNode;
using tween_detail::Tweener;

bool TweenBase::IsActive() const { return node_ && !node_->killed && !node_->completed; }
bool TweenBase::IsComplete() const { return node_ && node_->completed; }
double TweenBase::Elapsed() const { return node_ ? node_->elapsed : 0.0; }
// Counts the delay and every loop, and is infinite for an endless tween.
double TweenBase::Duration() const { return node_ ? node_->Span() : 0.0; }

void TweenBase::Kill(bool complete) {
    if (!node_) return;
    if (node_->nested) {
        LogWarning("Tweens: a tween inside a sequence stops with its sequence; kill the sequence");
        return;
    }
    node_->Kill(complete);
}

void TweenBase::SetDelayImpl(float seconds) {
    if (!node_) return;
    // Goto subtracts the delay from the elapsed time, so changing it midway would make the tween
    // jump.
    if (node_->started) {
        LogWarning("Tweens: SetDelay on a tween that has started is ignored");
        return;
    }
    node_->delay = std::max(0.0f, seconds);
}

void TweenBase::SetLoopsImpl(int loops, LoopType type) {
    if (!node_) return;
    if (loops < 0 && node_->nested) {
        LogWarning("Tweens: endless loops inside a sequence play once");
        loops = 1;
    }
    // Any negative count is stored as -1, and 0 becomes 1.
    node_->loops = loops < 0 ? -1 : std::max(1, loops);
    node_->loopType = type;
}

void TweenBase::SetTargetImpl(Object* target) {
    if (!node_) return;
    node_->target = Ref<Object>(target);
    // Kept apart from the reference so that having no target, which always passes the check,
    // differs from a target that has died.
    node_->hasTarget = target != nullptr;
}

void TweenBase::OnUpdateImpl(std::function<void()> callback) {
    if (node_) node_->onUpdate = std::move(callback);
}

void TweenBase::OnCompleteImpl(std::function<void()> callback) {
    if (node_) node_->onComplete = std::move(callback);
}

Tween& Tween::SetEase(Ease ease) {
    // Has no effect on a node that isn't a Tweener, or on an empty handle.
    if (auto* t = dynamic_cast<Tweener*>(node_.get())) t->ease = ease;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* t = dynamic_cast<Tweener*>(node_.get())) t->relative = relative;
    return *this;
}

namespace {
// Gives null for an empty handle as well as for another kind of node, so callers need one test.
SequenceNode* AsSequence(const std::shared_ptr<Node>& node) { return dynamic_cast<SequenceNode*>(node.get()); }
}  // namespace

Sequence& Sequence::Append(const TweenBase& step) {
    // The step's node is shared, not copied. If Add refuses it, a warning is logged and the chain
    // goes on without it.
    if (auto* s = AsSequence(node_); s && step.node_) s->Add({SequenceNode::Kind::Append, 0, step.node_, {}});
    return *this;
}

Sequence& Sequence::Join(const TweenBase& step) {
    if (auto* s = AsSequence(node_); s && step.node_) s->Add({SequenceNode::Kind::Join, 0, step.node_, {}});
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenBase& step) {
    if (auto* s = AsSequence(node_); s && step.node_)
        s->Add({SequenceNode::Kind::Insert, std::max(0.0f, atSeconds), step.node_, {}});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* s = AsSequence(node_)) s->Add({SequenceNode::Kind::Interval, std::max(0.0f, seconds), nullptr, {}});
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = AsSequence(node_)) s->Add({SequenceNode::Kind::Prepend, std::max(0.0f, seconds), nullptr, {}});
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto* s = AsSequence(node_); s && callback)
        s->Add({SequenceNode::Kind::Callback, 0, nullptr, std::move(callback)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (auto* s = AsSequence(node_); s && callback)
        s->Add({SequenceNode::Kind::InsertCallback, std::max(0.0f, atSeconds), nullptr, std::move(callback)});
    return *this;
}

}  // namespace eng
