#pragma once

// Private to platform/tween: the timelines behind Tween and Sequence handles.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace eng::tween_detail {

// Frame steps add up with rounding; a time this close to a boundary has reached it.
inline constexpr double kTimeEpsilon = 1e-5;

// Runs a user callback; an exception is logged and swallowed.
void RunCallback(std::function<void()> callback, std::string_view what);

// True while `target` is freed-safe and not being destroyed (itself or an ancestor).
bool TargetAlive(const Ref<Object>& target);

// One timeline: a delay, then `loops` runs of LoopDuration() seconds.
// Goto moves it to a time since it was made; every other change follows from there.
class Node {
public:
    virtual ~Node() = default;

    // [Settings]
    double delay = 0;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    Ref<Object> target;
    bool hasTarget = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // [State]
    bool nested = false;  // a step of a sequence, driven by it
    bool started = false;  // delay over, start values read
    bool completed = false;
    bool killed = false;
    double elapsed = 0;     // since made, delay included
    double lastTime = 0;    // engine time of the last advance (top-level only)

    virtual double LoopDuration() const = 0;
    bool Endless() const { return loops < 0; }
    double Span() const;

    // Moves to `time` (clamped to [0, Span]). Callbacks run only when `fire` is set; going
    // backwards (a parent rewinding) never runs them. A target found gone kills the node.
    void Goto(double time, bool fire);
    // Ends it now: see TweenBase::Kill.
    void Kill(bool complete);
    // Drops callbacks and getters so nothing captured outlives the run.
    virtual void Release();

    virtual bool TargetsAlive() const;
    virtual bool HoldsTarget(const Ref<Object>& t) const;

protected:
    // Reads start values; false when the target is gone.
    virtual bool Begin() { return true; }
    // Shows local time `to` (delay excluded), coming from `from`.
    virtual void Render(double from, double to, bool fire) = 0;
    // Splits local time into a loop index and a position within it; the very end stays in
    // the last loop.
    void SplitLoops(double local, double length, long long& loop, double& pos) const;
};

// A value tween: its Apply gets the eased progress (0 at the start value, 1 at the end).
class Tweener : public Node {
public:
    double duration = 0;
    Ease ease = kDefaultEase;
    bool relative = false;
    bool lost = false;  // Apply found the target gone

    double LoopDuration() const override { return duration; }

protected:
    void Render(double from, double to, bool fire) override;
    virtual void Apply(float progress) = 0;
};

class SequenceNode final : public Node {
public:
    enum class Kind { Append, Join, Insert, Interval, Prepend, Callback, InsertCallback };
    struct Step {
        Kind kind;
        double at = 0;                 // Insert / InsertCallback time, Interval / Prepend length
        std::shared_ptr<Node> node;    // tween steps
        std::function<void()> callback;
        double start = 0;              // laid out
        bool fired = false;            // callback ran in the current pass over the timeline
    };

    // False (and logs) when the sequence has started or `node` cannot become a step.
    bool Add(Step step);
    double LoopDuration() const override;
    void Release() override;
    bool TargetsAlive() const override;
    bool HoldsTarget(const Ref<Object>& t) const override;

protected:
    bool Begin() override;
    void Render(double from, double to, bool fire) override;

private:
    // Places the steps (their starts into `starts` when given); returns the timeline's length.
    double Layout(std::vector<double>* starts) const;
    void RenderTimeline(double to, bool fire);
    bool Backwards(long long loop) const { return loopType == LoopType::Yoyo && loop % 2 == 1; }

    std::vector<Step> steps_;
    std::vector<std::size_t> order_;  // steps by start time, ties in the order added
    double length_ = 0;
    double timelinePos_ = 0;
};

}  // namespace eng::tween_detail
