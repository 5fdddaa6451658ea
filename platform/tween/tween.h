#pragma once

#include <functional>
#include <memory>

#include "platform/tween/ease.h"

namespace eng {

class Object;
namespace tween_detail { class Node; }  // the timeline behind a handle, in tween_node.h

// Handles to tweens and sequences. A handle is a shared, copyable view of one running
// tween; the tween engine (tweens.h) owns the running state, so dropping every handle does
// not stop a tween. An empty handle (default-made, or returned when no tween could be made)
// takes every call and does nothing.
//
// Chained style: make the tween, then set ease, delay, loops, callbacks in one expression.
//   Tweens::LocalMoveX(tf, 91, 0.5f).SetEase(Ease::InOutSine).OnComplete([h] { ... });
// - Setters take effect when the tween starts (the first tween pass after its delay); set
//   them in the expression that makes it.
// - Callbacks run on the main thread in the tweens phase (engine.h), unless Kill(true)
//   runs them at once. An exception from a callback is logged and the tween goes on.
// - Capture Ref<T> handles in callbacks, never raw `this`: see tweens.h for what happens
//   when a target dies.
enum class LoopType {
    Restart,  // every loop plays from the start value
    Yoyo,     // odd loops play backwards; a sequence's callbacks fire only while going forward
};

class TweenBase {
public:
    TweenBase() = default;
    explicit operator bool() const { return node_ != nullptr; }

    // Not killed and not completed. False for an empty handle.
    bool IsActive() const;
    bool IsComplete() const;
    // Seconds since it was made, its delay included (time inside its sequence when nested).
    double Elapsed() const;
    // Delay plus all loops; infinity for endless loops.
    double Duration() const;

    // Stops the tween. With `complete` it first jumps to its end (an endless one to the end
    // of its current loop), applying the end values and running its completion (and, for a
    // sequence, every step and callback not yet run). A tween whose target is gone only
    // stops. Refused with a log line for a tween nested in a sequence: kill the sequence.
    void Kill(bool complete = false);

protected:
    explicit TweenBase(std::shared_ptr<tween_detail::Node> node) : node_(std::move(node)) {}
    void SetDelayImpl(float seconds);
    void SetLoopsImpl(int loops, LoopType type);
    void SetTargetImpl(Object* target);
    void OnUpdateImpl(std::function<void()> callback);
    void OnCompleteImpl(std::function<void()> callback);

    std::shared_ptr<tween_detail::Node> node_;
    friend class Sequence;
    friend class Tweens;
};

// Setters shared by tweens and sequences; each returns the handle for chaining.
template <class Self>
class TweenSetters : public TweenBase {
public:
    using TweenBase::TweenBase;
    // Seconds to wait before it starts; start values are read when it starts, not before.
    Self& SetDelay(float seconds) { SetDelayImpl(seconds); return self(); }
    // loops -1 repeats for ever (only as a top-level tween: inside a sequence it plays once).
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) { SetLoopsImpl(loops, type); return self(); }
    // Binds the tween's life to `target` and makes it findable by Tweens::Kill(target).
    // Tweens of transforms and graphics are bound to them already.
    Self& SetTarget(Object* target) { SetTargetImpl(target); return self(); }
    // Runs after every step that changed the values.
    Self& OnUpdate(std::function<void()> callback) { OnUpdateImpl(std::move(callback)); return self(); }
    // Runs once, when the last loop ends.
    Self& OnComplete(std::function<void()> callback) { OnCompleteImpl(std::move(callback)); return self(); }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// One value moving from a start to an end value over a duration.
class Tween final : public TweenSetters<Tween> {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<tween_detail::Node> node) : TweenSetters(std::move(node)) {}
    Tween& SetEase(Ease ease);
    // The end value is an offset from the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
};

// Steps on a timeline. Append places a step at the current end, Join with the step placed
// last, Insert at a given time; intervals and callbacks take their place like steps.
// - A step is a tween just made (not yet running, not in another sequence); its own delay
//   and loops count as part of its length. Other steps are refused with a log line.
// - Steps can be added until the sequence starts; later additions are refused.
// - Time runs through: a step that ends mid-frame hands the rest of the frame to the next.
class Sequence final : public TweenSetters<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<tween_detail::Node> node) : TweenSetters(std::move(node)) {}
    Sequence& Append(const TweenBase& step);
    Sequence& Join(const TweenBase& step);
    Sequence& Insert(float atSeconds, const TweenBase& step);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
};

}  // namespace eng
