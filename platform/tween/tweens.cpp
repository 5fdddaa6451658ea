/*
 * Makes tweens and sequences and drives them from the engine's tweens phase. A factory asks the
 * single Runner for a node, which the Runner adds to its root list, then fills in end value,
 * accessors and target and wraps the node in a handle. In each phase the Runner moves the active
 * roots on by the engine time that has passed, and value tweens write the eased result through
 * their Apply. Scene objects are held through weak Ref handles, so a destroyed target shows up as
 * a failed read or write and ends its tween.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/tween_node.h"

namespace eng {

using tween_detail::Node;
using tween_detail::SequenceNode;
using tween_detail::Tweener;

namespace {

// ---------------------------------------------------------------------------------------
// Tween kinds

template <class T> T Mix(const T& a, const T& b, float p) { return a + (b - a) * p; }
// Works in double so that b - a cannot overflow int, and rounds instead of cutting off: 0 to 10 at
// p = 0.26 gives 2.6 and so 3.
template <> int Mix(const int& a, const int& b, float p) {
    return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * p));
}

// A value read and written through functions; a getter answering nullopt or a setter
// answering false means the target is gone.
template <class T>
class ValueTweener final : public Tweener {
public:
    std::function<std::optional<T>()> get;
    std::function<bool(const T&)> set;
    std::optional<T> from;  // given start value, else read from the target
    T to{};

    // Runs when the runner drops a finished root. Clearing both functions frees what they captured
    // even while a caller still keeps the handle.
    void Release() override {
        Tweener::Release();
        get = nullptr;
        set = nullptr;
    }

protected:
    bool Begin() override {
        if (from) {
            start_ = *from;
        } else {
            std::optional<T> now = get ? get() : std::nullopt;
            if (!now) return false;
            start_ = *now;
        }
        // A relative end counts from the start value just found, given or read: start 5 and `to` 3
        // end at 8.
        end_ = relative ? start_ + to : to;
        return true;
    }
    void Apply(float progress) override {
        if (!set || !set(Mix(start_, end_, progress))) lost = true;
    }

private:
    T start_{}, end_{};
};

class DelayTweener final : public Tweener {
protected:
    void Apply(float) override {}
};

// Reads and writes a transform's position, local or world, through a weak handle.
struct PositionAccess {
    Ref<SceneObject> object;
    bool local = true;
    std::optional<Vec3> Read() const {
        SceneObject* o = object.Get();
        if (!o) return std::nullopt;
        return local ? o->transform().localPosition() : o->transform().position();
    }
    bool Write(Vec3 p) const {
        SceneObject* o = object.Get();
        if (!o) return false;
        if (local)
            o->transform().SetLocalPosition(p);
        else
            o->transform().SetPosition(p);
        return true;
    }
};

class JumpTweener final : public Tweener {
public:
    PositionAccess access;
    Vec3 to;
    float height = 0;
    int count = 1;

protected:
    bool Begin() override {
        std::optional<Vec3> now = access.Read();
        if (!now) return false;
        start_ = *now;
        end_ = relative ? start_ + to : to;
        return true;
    }
    void Apply(float progress) override {
        Vec3 p = Mix(start_, end_, progress);
        if (count > 0 && progress < 1) {
            // One parabola per hop, 0 at each landing and `height` at its top.
            double hops = static_cast<double>(progress) * count;
            // f is the position within the current hop. With count 2, progress 0.25 gives hops 0.5
            // and f 0.5, so 4 * 0.5 * 0.5 = 1, the full height; progress 0.5 gives f 0, a landing.
            double f = hops - std::floor(hops);
            p.y += static_cast<float>(4 * f * (1 - f)) * height;
        }
        if (!access.Write(p)) lost = true;
    }

private:
    Vec3 start_, end_;
};

// Follows waypoints at a speed set by the ease alone, however unevenly they are spaced. Begin
// fixes the points and measures the path; Apply turns progress into a distance, ParameterAt turns
// that into a parameter, and Evaluate gives the position.
class PathTweener final : public Tweener {
public:
    PositionAccess access;
    std::vector<Vec3> waypoints;
    PathType type = PathType::Linear;
    int resolution = 10;

protected:
    bool Begin() override {
        std::optional<Vec3> now = access.Read();
        if (!now) return false;
        points_.assign(1, *now);
        // Relative waypoints are offsets from the start, not from one another: start 10 with
        // waypoints 1 and 2 gives 10, 11, 12.
        for (Vec3 w : waypoints) points_.push_back(relative ? *now + w : w);
        BuildLengthTable();
        return true;
    }
    void Apply(float progress) override {
        // Without waypoints there is just the start point and the length table is empty, so
        // lengths_.back() must not be reached.
        if (points_.size() < 2) return;
        // Progress is held within the path: below 0 it stays at the start, and from 1 on it takes
        // the last waypoint itself, free of rounding from the table.
        Vec3 p = progress >= 1 ? points_.back() : Evaluate(ParameterAt(std::max(0.0f, progress) * lengths_.back()));
        if (!access.Write(p)) lost = true;
    }

private:
    // Parameter s runs from 0 at the start to (points - 1) at the last waypoint.
    Vec3 Evaluate(double s) const {
        // Needs at least two points; with one, segments - 1 below would wrap around.
        const std::size_t segments = points_.size() - 1;
        // The upper limit keeps the very end in the last segment: three points and s = 2 give i =
        // 1 and u = 1.
        std::size_t i = std::min(static_cast<std::size_t>(std::max(0.0, s)), segments - 1);
        float u = static_cast<float>(s - static_cast<double>(i));
        const Vec3& p1 = points_[i];
        const Vec3& p2 = points_[i + 1];
        if (type == PathType::Linear) return Mix(p1, p2, u);
        // The ends get mirrored neighbours so the curve leaves and arrives along the path.
        Vec3 p0 = i > 0 ? points_[i - 1] : p1 * 2 - p2;
        Vec3 p3 = i + 2 < points_.size() ? points_[i + 2] : p2 * 2 - p1;
        float u2 = u * u, u3 = u2 * u;
        // A Catmull-Rom cubic: u = 0 gives p1 and u = 1 gives p2, so the curve passes through the
        // waypoints, while p0 and p3 shape its slope there.
        return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
                (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
    }
    // Samples the path and stores each sample's parameter and the length covered so far at the
    // same index. Both lists begin with 0, and lengths_ never falls, which the binary search in
    // ParameterAt relies on.
    void BuildLengthTable() {
        params_.clear();
        lengths_.clear();
        if (points_.size() < 2) return;
        // A straight segment needs just its end point. Curves are measured by chords between
        // samples, so a higher resolution evens out the speed; the minimum of 1 prevents a
        // division by zero.
        const int perSegment = type == PathType::Linear ? 1 : std::max(1, resolution);
        const std::size_t segments = points_.size() - 1;
        params_.push_back(0);
        lengths_.push_back(0);
        Vec3 previous = points_.front();
        for (std::size_t i = 0; i < segments; ++i)
            for (int k = 1; k <= perSegment; ++k) {
                double s = static_cast<double>(i) + static_cast<double>(k) / perSegment;
                Vec3 p = Evaluate(s);
                Vec3 d = p - previous;
                lengths_.push_back(lengths_.back() + std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
                params_.push_back(s);
                previous = p;
            }
    }
    // Even speed: the parameter at which the path has covered `distance`.
    double ParameterAt(double distance) const {
        // Finds the first sample at or past `distance`. The one before it is strictly shorter, so
        // stretches of no length, such as a repeated waypoint, are passed over.
        auto it = std::lower_bound(lengths_.begin(), lengths_.end(), distance);
        if (it == lengths_.begin()) return 0;
        if (it == lengths_.end()) return params_.back();
        std::size_t j = static_cast<std::size_t>(it - lengths_.begin());
        double span = lengths_[j] - lengths_[j - 1];
        double f = span > 0 ? (distance - lengths_[j - 1]) / span : 1.0;
        // Lengths 0, 10, 30 with parameters 0, 1, 2 and distance 20 give j = 2, f = 0.5 and
        // parameter 1.5, halfway along the second segment.
        return params_[j - 1] + (params_[j] - params_[j - 1]) * f;
    }

    std::vector<Vec3> points_;   // start, then waypoints
    std::vector<double> params_;
    std::vector<double> lengths_;
};

// ---------------------------------------------------------------------------------------
// The runner

class Runner {
public:
    static Runner& Get() {
        static Runner runner;
        return runner;
    }

    template <class N>
    std::shared_ptr<N> Make(float duration) {
        if (!Install()) {
            LogError("Tweens: no engine is running; the tween was not made");
            return nullptr;
        }
        auto node = std::make_shared<N>();
        // Negative durations become 0. A sequence ignores the argument, as its length comes from
        // its steps.
        if constexpr (std::is_base_of_v<Tweener, N>) node->duration = std::max(0.0f, duration);
        // Starts the clock now, so the first pass adds the time since the tween was made and not
        // the engine's whole running time.
        node->lastTime = Engine::Get().Time().time;
        // Every node starts as a root, even one about to become a step; Pass removes it once it is
        // nested.
        roots_.push_back(node);
        return node;
    }

    // The tweens phase: advances every top-level tween by the time since its last advance.
    void Pass() {
        const double now = Engine::Get().Time().time;
        // Goto can run callbacks that make tweens and so grow roots_, which would break a loop
        // over it. The copy also keeps the nodes alive; tweens made during the pass first move in
        // a later one.
        const std::vector<std::shared_ptr<Node>> snapshot = roots_;
        for (const auto& root : snapshot) {
            // Checked at each root's turn, because a callback of an earlier root may have killed
            // this one or put it in a sequence.
            if (root->killed || root->completed || root->nested) continue;
            if (!root->TargetsAlive()) {
                root->killed = true;
                continue;
            }
            const double dt = std::max(0.0, now - root->lastTime);
            root->lastTime = now;
            root->Goto(root->elapsed + dt, true);
        }
        // Nested nodes leave without Release, since their sequence still needs their callbacks and
        // accessors.
        std::erase_if(roots_, [](const std::shared_ptr<Node>& n) {
            if (n->nested) return true;  // its sequence drives it now
            if (!n->killed && !n->completed) return false;
            n->Release();
            return true;
        });
    }

    template <class F> void ForEachActive(F&& f) {
        if (hookToken_.expired()) DropAll();  // what is left belongs to an engine that is gone
        // `f` may complete a tween and so run callbacks that make new ones; the copy keeps the
        // loop valid.
        const std::vector<std::shared_ptr<Node>> snapshot = roots_;
        for (const auto& root : snapshot)
            if (!root->nested && !root->killed && !root->completed) f(*root);
    }

private:
    // The phase hook owns a token; when the engine that ran it goes, the token goes too and
    // the next tween installs on the new engine, dropping what was left of the old one.
    bool Install() {
        if (!Engine::Exists()) return false;
        if (!hookToken_.expired()) return true;
        DropAll();
        auto token = std::make_shared<int>(0);
        hookToken_ = token;
        Engine::Get().AddPhaseHook(Phase::Tweens, [token] { Runner::Get().Pass(); });
        return true;
    }

    // Marks the nodes killed so that handles still held see them as ended; no completion runs.
    void DropAll() {
        for (const auto& root : roots_) {
            root->killed = true;
            root->Release();
        }
        roots_.clear();
    }

    std::vector<std::shared_ptr<Node>> roots_;
    std::weak_ptr<int> hookToken_;
};

template <class T>
Tween MakeValue(float duration, Object* target, std::function<std::optional<T>()> get,
                std::function<bool(const T&)> set, T to) {
    // The node is registered already but is not moved before a later pass, so filling it in here
    // and chaining setters afterwards both come in time.
    auto node = Runner::Get().Make<ValueTweener<T>>(duration);
    if (!node) return {};
    node->get = std::move(get);
    node->set = std::move(set);
    node->to = to;
    if (target) {
        node->target = Ref<Object>(target);
        node->hasTarget = true;
    }
    return Tween(node);
}

// A float field of a transform, through a weak handle to its object.
template <class Read, class Write>
Tween TransformFloat(Transform& tf, float to, float duration, Read read, Write write) {
    // The functions capture this handle and not `tf`, since the transform may be gone before the
    // tween ends.
    Ref<SceneObject> object(&tf.Owner());
    return MakeValue<float>(
        duration, &tf.Owner(),
        [object, read]() -> std::optional<float> {
            if (SceneObject* o = object.Get()) return read(o->transform());
            return std::nullopt;
        },
        [object, write](const float& v) {
            SceneObject* o = object.Get();
            if (!o) return false;
            write(o->transform(), v);
            return true;
        },
        to);
}

template <class Read, class Write>
Tween TransformVec(Transform& tf, Vec3 to, float duration, Read read, Write write) {
    Ref<SceneObject> object(&tf.Owner());
    return MakeValue<Vec3>(
        duration, &tf.Owner(),
        [object, read]() -> std::optional<Vec3> {
            if (SceneObject* o = object.Get()) return read(o->transform());
            return std::nullopt;
        },
        [object, write](const Vec3& v) {
            SceneObject* o = object.Get();
            if (!o) return false;
            write(o->transform(), v);
            return true;
        },
        to);
}

// Reads the present position and replaces one component, so tweens of different axes can run
// together on one object.
void SetLocalAxis(Transform& t, int axis, float v) {
    Vec3 p = t.localPosition();
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
    t.SetLocalPosition(p);
}

}  // namespace

// -------------------------------------------------------------------------------------------
// Transforms

Tween Tweens::LocalMove(Transform& tf, Vec3 to, float duration) {
    return TransformVec(
        tf, to, duration, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, Vec3 v) { t.SetLocalPosition(v); });
}

Tween Tweens::LocalMoveX(Transform& tf, float to, float duration) {
    return TransformFloat(
        tf, to, duration, [](Transform& t) { return t.localPosition().x; },
        [](Transform& t, float v) { SetLocalAxis(t, 0, v); });
}

Tween Tweens::LocalMoveY(Transform& tf, float to, float duration) {
    return TransformFloat(
        tf, to, duration, [](Transform& t) { return t.localPosition().y; },
        [](Transform& t, float v) { SetLocalAxis(t, 1, v); });
}

Tween Tweens::LocalMoveZ(Transform& tf, float to, float duration) {
    return TransformFloat(
        tf, to, duration, [](Transform& t) { return t.localPosition().z; },
        [](Transform& t, float v) { SetLocalAxis(t, 2, v); });
}

Tween Tweens::Move(Transform& tf, Vec3 to, float duration) {
    return TransformVec(
        tf, to, duration, [](Transform& t) { return t.position(); },
        [](Transform& t, Vec3 v) { t.SetPosition(v); });
}

Tween Tweens::Scale(Transform& tf, Vec3 to, float duration) {
    return TransformVec(
        tf, to, duration, [](Transform& t) { return t.localScale; },
        [](Transform& t, Vec3 v) { t.localScale = v; });
}

Tween Tweens::Scale(Transform& tf, float to, float duration) { return Scale(tf, Vec3(to, to, to), duration); }

// Interpolates the plain number and does not look for the shorter way round: 350 to 10 turns back
// through 340 degrees.
Tween Tweens::LocalRotateZ(Transform& tf, float toDegrees, float duration) {
    return TransformFloat(
        tf, toDegrees, duration, [](Transform& t) { return t.localEulerZ; },
        [](Transform& t, float v) { t.localEulerZ = v; });
}

Tween Tweens::LocalJump(Transform& tf, Vec3 to, float height, int count, float duration) {
    auto node = Runner::Get().Make<JumpTweener>(duration);
    if (!node) return {};
    node->access = {Ref<SceneObject>(&tf.Owner()), true};
    node->to = to;
    node->height = height;
    // A negative hop count becomes 0, which makes a straight move.
    node->count = std::max(0, count);
    node->target = Ref<Object>(&tf.Owner());
    node->hasTarget = true;
    return Tween(node);
}

namespace {
// `local` chooses the space in which the start is read and positions are written. An empty list
// still makes a tween that lasts `duration`, so its completion keeps its timing.
Tween MakePath(Transform& tf, std::vector<Vec3> waypoints, float duration, PathType type, int resolution,
               bool local) {
    if (waypoints.empty()) LogWarning("Tweens: a path without waypoints only waits");
    auto node = Runner::Get().Make<PathTweener>(duration);
    if (!node) return {};
    node->access = {Ref<SceneObject>(&tf.Owner()), local};
    node->waypoints = std::move(waypoints);
    node->type = type;
    node->resolution = resolution;
    node->target = Ref<Object>(&tf.Owner());
    node->hasTarget = true;
    return Tween(node);
}
}  // namespace

Tween Tweens::Path(Transform& tf, std::vector<Vec3> waypoints, float duration, PathType type, int resolution) {
    return MakePath(tf, std::move(waypoints), duration, type, resolution, false);
}

Tween Tweens::LocalPath(Transform& tf, std::vector<Vec3> waypoints, float duration, PathType type,
                        int resolution) {
    return MakePath(tf, std::move(waypoints), duration, type, resolution, true);
}

// -------------------------------------------------------------------------------------------
// Fades and values

Tween Tweens::FadeObject(Object& graphic, float to, float duration) {
    // Checked here so that a wrong type is reported at once; in the functions below a failed cast
    // counts as a dead target.
    if (!dynamic_cast<Fadeable*>(&graphic)) {
        LogError("Tweens: Fade needs a target that can fade");
        return {};
    }
    Ref<Object> ref(&graphic);
    return MakeValue<float>(
        duration, &graphic,
        [ref]() -> std::optional<float> {
            if (auto* f = dynamic_cast<Fadeable*>(ref.Get())) return f->GetAlpha();
            return std::nullopt;
        },
        [ref](const float& a) {
            auto* f = dynamic_cast<Fadeable*>(ref.Get());
            if (!f) return false;
            f->SetAlpha(a);
            return true;
        },
        to);
}

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
    auto node = Runner::Get().Make<ValueTweener<float>>(duration);
    if (!node) return {};
    node->from = from;
    node->to = to;
    // Answers true each time, so this tween is never taken for lost and runs its course even with
    // an empty callback.
    node->set = [onUpdate = std::move(onUpdate)](const float& v) {
        if (onUpdate) onUpdate(v);
        return true;
    };
    return Tween(node);
}

Tween Tweens::Int(int from, int to, float duration, std::function<void(int)> onUpdate) {
    auto node = Runner::Get().Make<ValueTweener<int>>(duration);
    if (!node) return {};
    node->from = from;
    node->to = to;
    node->set = [onUpdate = std::move(onUpdate)](const int& v) {
        if (onUpdate) onUpdate(v);
        return true;
    };
    return Tween(node);
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    if (!getter || !setter) {
        LogError("Tweens: To needs a getter and a setter");
        return {};
    }
    return MakeValue<float>(
        duration, nullptr, [getter = std::move(getter)]() -> std::optional<float> { return getter(); },
        [setter = std::move(setter)](const float& v) {
            setter(v);
            return true;
        },
        to);
}

Tween Tweens::Delay(float seconds) {
    auto node = Runner::Get().Make<DelayTweener>(seconds);
    if (!node) return {};
    return Tween(node);
}

// -------------------------------------------------------------------------------------------
// Sequences and control

Sequence Tweens::NewSequence() {
    auto node = Runner::Get().Make<SequenceNode>(0);
    if (!node) return {};
    return Sequence(node);
}

Sequence Tweens::NewParallel(const std::vector<TweenBase>& parts) {
    Sequence group = NewSequence();
    for (const TweenBase& part : parts) group.Insert(0, part);
    return group;
}

int Tweens::Kill(const Object& target, bool complete) {
    const Ref<Object> ref(const_cast<Object*>(&target));
    int count = 0;
    // Visits roots, so a sequence that holds the target is killed as a whole and counts as one.
    Runner::Get().ForEachActive([&](Node& root) {
        if (!root.HoldsTarget(ref)) return;
        root.Kill(complete);
        ++count;
    });
    return count;
}

int Tweens::Kill(const Transform& tf, bool complete) { return Kill(tf.Owner(), complete); }

bool Tweens::IsTweening(const Object& target) {
    const Ref<Object> ref(const_cast<Object*>(&target));
    bool found = false;
    Runner::Get().ForEachActive([&](Node& root) { found = found || root.HoldsTarget(ref); });
    return found;
}

bool Tweens::IsTweening(const Transform& tf) { return IsTweening(tf.Owner()); }

void Tweens::KillAll() {
    // Sets the flag alone, so no completion runs. Callbacks and their captures stay until the next
    // pass releases the nodes.
    Runner::Get().ForEachActive([](Node& root) { root.killed = true; });
}

int Tweens::ActiveCount() {
    int count = 0;
    // Counts roots, those still waiting out their delay included; a sequence is one however many
    // steps it has.
    Runner::Get().ForEachActive([&](Node&) { ++count; });
    return count;
}

}  // namespace eng
