/*
 * Reads a list of effect steps from a template and plays it as a chain on UI targets. On each show
 * OnEnable ends the earlier play, captures resting values where needed and moves entering targets
 * to their start. StartEffect then runs PlayStep for step 0; PlayStep arranges CompleteStep, which
 * fires the completion actions and calls PlayStep for the next step. StopPlay drops a play and
 * raises play_, by which a completion still on the call stack sees that it was overtaken. Motion
 * and fade tweens go through Keep so that StopPlay can finish them.
 */
#include "core/UIAnimator.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/json/json.h"
#include "platform/tween/tweens.h"
#include "platform/ui/camera.h"
#include "platform/ui/screen.h"

namespace {

// A new action needs a row here as well as a case in PlayMotion: ReadEnum looks up both names and
// numbers in this table, so a value without a row is rejected in either form.
constexpr std::pair<const char*, UIAnimatorType> kTypeNames[] = {
    {"None", UIAnimatorType::None},
    {"FadeInFromLeft", UIAnimatorType::FadeInFromLeft},
    {"FadeOutToLeft", UIAnimatorType::FadeOutToLeft},
    {"FadeInFromRight", UIAnimatorType::FadeInFromRight},
    {"FadeOutToRight", UIAnimatorType::FadeOutToRight},
    {"FadeInFromTop", UIAnimatorType::FadeInFromTop},
    {"FadeOutToTop", UIAnimatorType::FadeOutToTop},
    {"FadeInFromBottom", UIAnimatorType::FadeInFromBottom},
    {"FadeOutToBottom", UIAnimatorType::FadeOutToBottom},
    {"MoveInFromLeft", UIAnimatorType::MoveInFromLeft},
    {"MoveOutToLeft", UIAnimatorType::MoveOutToLeft},
    {"MoveInFromRight", UIAnimatorType::MoveInFromRight},
    {"MoveOutToRight", UIAnimatorType::MoveOutToRight},
    {"MoveInFromTop", UIAnimatorType::MoveInFromTop},
    {"MoveOutToTop", UIAnimatorType::MoveOutToTop},
    {"MoveInFromBottom", UIAnimatorType::MoveInFromBottom},
    {"MoveOutToBottom", UIAnimatorType::MoveOutToBottom},
    {"Grow", UIAnimatorType::Grow},
    {"Shrink", UIAnimatorType::Shrink},
    {"RotateLeft", UIAnimatorType::RotateLeft},
    {"RotateRight", UIAnimatorType::RotateRight},
    {"FadeIn", UIAnimatorType::FadeIn},
    {"FadeOut", UIAnimatorType::FadeOut},
    {"Bounce", UIAnimatorType::Bounce},
};

constexpr std::pair<const char*, UIAnimatorCallbackType> kCallbackNames[] = {
    {"None", UIAnimatorCallbackType::None},
    {"HideTarget", UIAnimatorCallbackType::HideTarget},
    {"ShowTarget", UIAnimatorCallbackType::ShowTarget},
    {"Callback", UIAnimatorCallbackType::Callback},
};

// The seed range the particle bursts draw from: [kSeedLow, kSeedHigh).
constexpr std::uint32_t kSeedLow = 120752680;
constexpr std::uint32_t kSeedHigh = 520752680;

std::mt19937& Random() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

template <class E, std::size_t N>
std::optional<E> FromName(const std::pair<const char*, E> (&names)[N], std::string_view name) {
    for (const auto& [text, value] : names)
        if (name == text) return value;
    return std::nullopt;
}

// A step's enum field: its name, or its number as the enum defines it.
template <class E, std::size_t N>
void ReadEnum(const eng::Json& step, const char* key, const std::pair<const char*, E> (&names)[N], E& value,
              std::size_t index) {
    // A missing key keeps the default silently; a value of the wrong type or outside the table
    // keeps it with a warning. A number counts only if a row holds it.
    auto it = step.find(key);
    if (it == step.end()) return;
    std::optional<E> found;
    if (it->is_string()) found = FromName(names, it->get<std::string>());
    if (it->is_number_integer())
        for (const auto& [text, e] : names)
            if (static_cast<int>(e) == it->get<int>()) found = e;
    if (found)
        value = *found;
    else
        eng::LogWarning("UIAnimator: step " + std::to_string(index) + " has an unknown " + key + " " + it->dump());
}

void ReadFloat(const eng::Json& step, const char* key, float& value) {
    if (auto it = step.find(key); it != step.end() && it->is_number()) value = it->get<float>();
}

// Bad input does not drop a step: the bad fields, or the whole UIEffect, keep their defaults. The
// list length therefore matches the template, which the pairing by index in Deserialize relies on.
UIEffect ReadStep(const eng::Json& step, std::size_t index) {
    UIEffect e;
    if (!step.is_object()) {
        eng::LogWarning("UIAnimator: step " + std::to_string(index) + " is not an object; it does nothing");
        return e;
    }
    ReadEnum(step, "action", kTypeNames, e.action, index);
    ReadEnum(step, "onComplete", kCallbackNames, e.onComplete, index);
    if (auto it = step.find("ease"); it != step.end() && it->is_string()) {
        if (auto ease = eng::EaseFromName(it->get<std::string>()))
            e.ease = *ease;
        else
            eng::LogWarning("UIAnimator: step " + std::to_string(index) + " has an unknown ease " + it->dump());
    }
    if (auto it = step.find("aniClipName"); it != step.end() && it->is_string()) e.aniClipName = it->get<std::string>();
    ReadFloat(step, "dur", e.dur);
    ReadFloat(step, "completeTime", e.completeTime);
    ReadFloat(step, "data1", e.data1);
    ReadFloat(step, "data2", e.data2);
    return e;
}

// Compares by enum order, so the sliding fades must stay contiguous in UIAnimatorType, with
// FadeInFromLeft first and FadeOutToBottom last.
bool Fades(UIAnimatorType t) {
    return t >= UIAnimatorType::FadeInFromLeft && t <= UIAnimatorType::FadeOutToBottom;
}

}  // namespace

std::optional<UIAnimatorType> UIAnimatorTypeFromName(std::string_view name) { return FromName(kTypeNames, name); }

std::optional<UIAnimatorCallbackType> UIAnimatorCallbackTypeFromName(std::string_view name) {
    return FromName(kCallbackNames, name);
}

// [Lifecycle]

void UIAnimator::Awake() {
    const auto own = HookRef<IAnimation>::Find(&gameObject());
    for (auto& e : actionList)
        if (!e.ani) e.ani = own;
}

void UIAnimator::OnEnable() {
    // Tweens of an earlier play keep running while hidden; they would fight the placement.
    StopPlay();
    // Read on each show because the camera or the screen size may have changed while the object
    // was hidden.
    TakeScreenCorners();
    // Captured once per target, not on each show: after a MoveOut the target is off screen, and a
    // new capture would take that for its resting place.
    for (auto& e : actionList)
        if (e.target && (!isInit || !(e.oriTarget == e.target))) Capture(e);
    // A separate pass, since steps may share a target and each capture must see it untouched. In
    // one loop, a FadeIn at step 0 would set the alpha to 0 before a FadeOut at step 1 captured
    // it, and that step would store 0 as the resting alpha.
    for (auto& e : actionList)
        if (e.target) PlaceAtStart(e);
    if (autoPlay) StartEffect(nullptr);
}

// Fields missing from the template keep their present values. The step list is rebuilt before the
// references are assigned, because those are matched to steps by index.
void UIAnimator::Deserialize(const eng::TemplateFields& f) {
    autoPlay = f.Bool("autoPlay", autoPlay);
    destoryTime = f.Float("destoryTime", destoryTime);
    if (f.Has("showHideTarget")) showHideTarget = f.ObjectRef("showHideTarget");
    const eng::Json& raw = f.raw();
    if (auto it = raw.find("actionList"); it != raw.end()) {
        actionList.clear();
        if (it->is_array()) {
            for (std::size_t i = 0; i < it->size(); ++i) actionList.push_back(ReadStep((*it)[i], i));
        } else {
            eng::LogWarning("UIAnimator: actionList should be a list of steps");
        }
    }
    const auto targets = f.ObjectRefList("target");
    const auto particles = f.ObjectRefList("ps");
    const auto clips = f.ObjectRefList("ani");
    for (std::size_t i = 0; i < actionList.size(); ++i) {
        UIEffect& e = actionList[i];
        // A reference list may be shorter than the step list: with 3 steps and 2 targets, step 2
        // gets no target and skips its motion.
        if (i < targets.size()) e.target = targets[i];
        if (i < particles.size()) e.ps = HookRef<IParticleSystem>::Find(particles[i]);
        if (i < clips.size()) e.ani = HookRef<IAnimation>::Find(clips[i]);
    }
    if (f.Has("pslist")) {
        pslist.clear();
        for (eng::SceneObject* o : f.ObjectRefList("pslist")) pslist.push_back(HookRef<IParticleSystem>::Find(o));
    }
}

// [Playing]

void UIAnimator::StartEffect(std::function<void(eng::Transform*)> callback) {
    StopPlay();
    mCallback = std::move(callback);
    playindex = 0;
    if (!actionList.empty()) PlayStep(0);
    if (destoryTime > 0) {
        const eng::Ref<eng::SceneObject> self = &gameObject();
        eng::Tweens::Delay(destoryTime).SetTarget(&gameObject()).OnComplete([self] {
            if (eng::SceneObject* o = self.Get()) eng::engine().Destroy(o);
        });
    }
}

void UIAnimator::Callback() {
    if (mCallback) mCallback(nullptr);
}

// The parameters are taken by value because they must live in the coroutine's frame across the
// wait; a reference could dangle once the caller returns.
eng::Routine UIAnimator::DelayAni(float time, std::function<void()> cb) {
    co_await eng::WaitSeconds(time);
    if (cb) cb();
}

void UIAnimator::PlayStep(int index) {
    playindex = index;
    UIEffect& e = actionList[static_cast<std::size_t>(index)];
    PlayParticles(e);
    if (e.action != UIAnimatorType::None && e.target) PlayMotion(e);
    if (IAnimation* clip = e.ani.Get(); clip && !e.aniClipName.empty()) clip->Play(e.aniClipName);
    // The object can be hidden from within the chain, for instance when HideTarget switches off an
    // object above this one. The sequence then ends here, as a wait would stop with the hidden
    // object anyway.
    if (!isActiveAndEnabled()) return;
    curEffect = &e;
    // No wait, not even one frame: with completeTime values 0, 0 and 0.5, three steps start in one
    // call and only the third waits.
    if (e.completeTime <= 0) {
        CompleteStep();
        return;
    }
    // The routine belongs to this component and dies with it, so `this` outlives it.
    pending_ = StartCoroutine(DelayAni(e.completeTime, [this] { CompleteStep(); }));
}

void UIAnimator::PlayParticles(UIEffect& e) {
    IParticleSystem* ps = e.ps.Get();
    if (!ps) return;
    if (!ps->useAutoRandomSeed()) {
        // Systems that share the burst's seed would draw the same pattern; give them all a new one.
        const std::uint32_t old = ps->randomSeed();
        // The distribution includes both ends, hence the - 1 that keeps kSeedHigh out.
        const std::uint32_t seed = std::uniform_int_distribution<std::uint32_t>(kSeedLow, kSeedHigh - 1)(Random());
        bool any = false;
        for (const auto& hook : pslist) {
            IParticleSystem* other = hook.Get();
            // Only systems with a fixed seed equal to the burst's old one are changed. With the
            // burst and two entries at 5 and a third entry at 9, the three fives get one common
            // new seed and the 9 stays.
            if (!other || other == ps || other->useAutoRandomSeed() || other->randomSeed() != old) continue;
            other->SetRandomSeed(seed);
            any = true;
        }
        if (any) ps->SetRandomSeed(seed);
    }
    if (eng::Component* c = e.ps.component()) c->gameObject().SetActive(true);
    // Activation can run other code, so the handle is resolved again before playing.
    if (IParticleSystem* again = e.ps.Get()) again->Play(true);
}

void UIAnimator::PlayMotion(UIEffect& e) {
    // Tweens start from the target's present state, and entrances end at the values Capture
    // stored, so Capture must have run first.
    eng::Transform& tf = e.target->transform();
    const float d = e.dur;
    const eng::Ease ease = e.ease;
    switch (e.action) {
        case UIAnimatorType::FadeIn: FadeTo(e, e.oriColor.a); break;
        case UIAnimatorType::FadeOut: FadeTo(e, 0); break;
        case UIAnimatorType::Grow:
            FadeTo(e, e.oriColor.a);
            Keep(eng::Tweens::Scale(tf, e.oriLocalScale, d).SetEase(ease));
            break;
        case UIAnimatorType::Shrink:
            FadeTo(e, 0);
            Keep(eng::Tweens::Scale(tf, eng::Vec3{0, 0, 1}, d).SetEase(ease));
            break;
        // Relative to the present angle: 30 goes to 390, a full turn that ends in the same pose.
        case UIAnimatorType::RotateLeft: Keep(eng::Tweens::LocalRotateZ(tf, tf.localEulerZ + 360, d).SetEase(ease)); break;
        case UIAnimatorType::RotateRight: Keep(eng::Tweens::LocalRotateZ(tf, tf.localEulerZ - 360, d).SetEase(ease)); break;
        case UIAnimatorType::Bounce: {
            // data2 is the jump count, cut to a whole number and not below 0: 2.9 gives 2, -1
            // gives 0. The end point is the present position, so the target lands where it took
            // off.
            const int jumps = std::max(0, static_cast<int>(e.data2));
            Keep(eng::Tweens::LocalJump(tf, tf.localPosition(), e.data1, jumps, d).SetEase(ease));
            break;
        }
        case UIAnimatorType::FadeInFromLeft:
        case UIAnimatorType::FadeInFromRight:
        case UIAnimatorType::FadeInFromTop:
        case UIAnimatorType::FadeInFromBottom:
            FadeTo(e, e.oriColor.a);
            [[fallthrough]];
        case UIAnimatorType::MoveInFromLeft:
        case UIAnimatorType::MoveInFromRight:
        case UIAnimatorType::MoveInFromTop:
        case UIAnimatorType::MoveInFromBottom: Keep(eng::Tweens::LocalMove(tf, e.oriLocalPos, d).SetEase(ease)); break;
        case UIAnimatorType::FadeOutToLeft:
        case UIAnimatorType::MoveOutToLeft:
        case UIAnimatorType::FadeOutToRight:
        case UIAnimatorType::MoveOutToRight:
        case UIAnimatorType::FadeOutToTop:
        case UIAnimatorType::MoveOutToTop:
        case UIAnimatorType::FadeOutToBottom:
        case UIAnimatorType::MoveOutToBottom: {
            const auto a = e.action;
            const Side side = a == UIAnimatorType::FadeOutToLeft || a == UIAnimatorType::MoveOutToLeft     ? Side::Left
                              : a == UIAnimatorType::FadeOutToRight || a == UIAnimatorType::MoveOutToRight ? Side::Right
                              : a == UIAnimatorType::FadeOutToTop || a == UIAnimatorType::MoveOutToTop     ? Side::Top
                                                                                                           : Side::Bottom;
            Keep(eng::Tweens::LocalMove(tf, OffScreen(e, side), d).SetEase(ease));
            if (Fades(a)) FadeTo(e, 0);
            break;
        }
        case UIAnimatorType::None: break;
    }
}

void UIAnimator::CompleteStep() {
    // Cleared first, since the routine that called this is finishing: when a listener calls
    // StartEffect, StopPlay must not stop the routine it is running in.
    pending_ = {};
    if (playindex < 0 || playindex >= static_cast<int>(actionList.size())) return;
    // Taken before any listener runs. If play_ is 3 here and a listener restarts the sequence,
    // StopPlay makes it 4, and the check below keeps this older chain from starting another step
    // beside the new one.
    const int play = play_;
    UIEffect& e = actionList[static_cast<std::size_t>(playindex)];
    e.eventComplete.Invoke(this);
    switch (e.onComplete) {
        case UIAnimatorCallbackType::ShowTarget:
            if (eng::SceneObject* o = showHideTarget.Get(); o && !o->activeSelf()) o->SetActive(true);
            break;
        case UIAnimatorCallbackType::HideTarget:
            if (eng::SceneObject* o = showHideTarget.Get(); o && o->activeSelf()) o->SetActive(false);
            break;
        case UIAnimatorCallbackType::Callback: Callback(); break;
        case UIAnimatorCallbackType::None: break;
    }
    // A listener that restarted or stopped the play owns the sequence now.
    if (play != play_) return;
    if (playindex + 1 < static_cast<int>(actionList.size())) PlayStep(playindex + 1);
}

void UIAnimator::StopPlay() {
    ++play_;
    // The pending completion is dropped without running its actions; particles and clips already
    // started are left alone.
    if (pending_) StopCoroutine(pending_);
    pending_ = {};
    curEffect = nullptr;
    // Jumped to their ends, not left midway: a bounce or a slide cut short would otherwise
    // shift the element's resting place for good.
    for (auto& t : tweens_)
        if (t.IsActive()) t.Kill(true);
    tweens_.clear();
}

// [Placement]

void UIAnimator::TakeScreenCorners() {
    if (const eng::Camera* cam = eng::Camera::main()) {
        lbwPos = cam->ViewportToWorldPoint({0, 0, 0});
        rbwPos = cam->ViewportToWorldPoint({1, 0, 0});
        ltwPos = cam->ViewportToWorldPoint({0, 1, 0});
        rtwPos = cam->ViewportToWorldPoint({1, 1, 0});
        return;
    }
    // Without a camera only overlay canvases draw, and their world units are screen pixels.
    const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
    lbwPos = {0, 0, 0};
    rbwPos = {w, 0, 0};
    ltwPos = {0, h, 0};
    rtwPos = {w, h, 0};
}

void UIAnimator::Capture(UIEffect& e) {
    eng::SceneObject& t = *e.target.Get();
    isInit = true;
    e.oriTarget = e.target;
    e.oriGraphic = t.GetComponent<eng::Graphic>();
    e.oriGroup = t.GetComponent<eng::CanvasGroup>();
    e.oriLocalPos = t.transform().localPosition();
    e.oriLocalScale = t.transform().localScale;
    e.oriColor = e.oriGraphic ? e.oriGraphic->color : eng::Color::White();
    // One alpha stands for the whole target: the canvas group's if it has one, otherwise the
    // graphic's, otherwise the 1 of white.
    if (const eng::CanvasGroup* group = e.oriGroup.Get()) e.oriColor.a = group->alpha;
    e.oriRotation = t.transform().WorldEulerZ();
}

// Runs for each step on show, not when the step's turn comes, so a target that enters late stays
// out of sight until then. Exits, rotations and bounces leave the target as it is.
void UIAnimator::PlaceAtStart(UIEffect& e) {
    eng::Transform& tf = e.target->transform();
    switch (e.action) {
        case UIAnimatorType::FadeIn: FadeNow(e, 0); break;
        case UIAnimatorType::Grow:
            FadeNow(e, 0);
            tf.localScale = {0, 0, 0};
            break;
        case UIAnimatorType::FadeInFromLeft: FadeNow(e, 0); [[fallthrough]];
        case UIAnimatorType::MoveInFromLeft: tf.SetLocalPosition(OffScreen(e, Side::Left)); break;
        case UIAnimatorType::FadeInFromRight: FadeNow(e, 0); [[fallthrough]];
        case UIAnimatorType::MoveInFromRight: tf.SetLocalPosition(OffScreen(e, Side::Right)); break;
        case UIAnimatorType::FadeInFromTop: FadeNow(e, 0); [[fallthrough]];
        case UIAnimatorType::MoveInFromTop: tf.SetLocalPosition(OffScreen(e, Side::Top)); break;
        case UIAnimatorType::FadeInFromBottom: FadeNow(e, 0); [[fallthrough]];
        case UIAnimatorType::MoveInFromBottom: tf.SetLocalPosition(OffScreen(e, Side::Bottom)); break;
        default: break;
    }
}

// With the left edge at x = -960 in parent space and a target 200 wide resting at y = 50, Left
// gives x = -1160, y = 50. The full size, not half of it, is added so that an unscaled rect clears
// the edge with its pivot anywhere inside.
eng::Vec3 UIAnimator::OffScreen(const UIEffect& e, Side side) const {
    const eng::SceneObject& t = *e.target.Get();
    const eng::SceneObject* parent = t.parent();
    // World corners are brought into the parent's space, where local positions are measured; for a
    // root the two spaces are the same.
    auto inParent = [parent](eng::Vec3 world) {
        return parent ? parent->transform().InverseTransformPoint(world.xy()) : world.xy();
    };
    const eng::Vec2 size = t.transform().RectSize();
    const eng::Vec3 p = e.oriLocalPos;
    switch (side) {
        case Side::Left: return {inParent(lbwPos).x - size.x, p.y, p.z};
        case Side::Right: return {inParent(rbwPos).x + size.x, p.y, p.z};
        case Side::Top: return {p.x, inParent(ltwPos).y + size.y, p.z};
        case Side::Bottom: return {p.x, inParent(lbwPos).y - size.y, p.z};
    }
    return p;
}

void UIAnimator::FadeNow(const UIEffect& e, float alpha) {
    if (eng::Graphic* g = e.oriGraphic.Get()) g->SetAlpha(alpha);
    if (eng::CanvasGroup* group = e.oriGroup.Get()) group->SetAlpha(alpha);
}

void UIAnimator::FadeTo(const UIEffect& e, float alpha) {
    if (eng::Graphic* g = e.oriGraphic.Get()) Keep(eng::Tweens::Fade(*g, alpha, e.dur).SetEase(e.ease));
    if (eng::CanvasGroup* group = e.oriGroup.Get()) Keep(eng::Tweens::Fade(*group, alpha, e.dur).SetEase(e.ease));
}

// A tween not recorded here would run on past StopPlay and pull against the next play.
void UIAnimator::Keep(const eng::Tween& tween) { tweens_.push_back(tween); }
