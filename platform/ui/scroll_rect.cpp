/*
 * Moves a content rect by writing its anchoredPosition, from pointer drags, wheel steps,
 * normalized positions and a per-frame update that applies inertia and spring-back. ComputeBounds
 * expresses view and content in the view's local space, and CalculateOffset turns these bounds
 * into the correction that brings the content back in range. A drag is measured from the state
 * saved in OnBeginDrag, so OnDrag does nothing until that has succeeded. LateUpdate closes the
 * frame: it derives the velocity from the movement seen during a drag and raises onValueChanged
 * when the position differs from the previous frame's.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/ui/canvas_pass.h"
#include "platform/ui/rect_geometry.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/ui_fields.h"

namespace eng {
namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far an overshoot shows while dragged: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // k grows from 0 towards 1, so the result approaches viewSize: in a view of 100, an overshoot
    // of 100 shows as about 35 and one of 1000 as about 85.
    const float k = 1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1);
    return k * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards `target` taking about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The lower limit keeps omega finite when elasticity is 0.
    smoothTime = std::fmax(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // The polynomial approximates e^x, so decay stays between 0 and 1 even for a long frame and
    // the step cannot blow up.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step reached or passed the target: from 0 towards 10, an out of 10.5 snaps to
    // 10 and the spring comes to rest.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

SceneObject* ScrollRect::View() const {
    if (SceneObject* v = viewport.Get()) return v;
    return HasOwner() ? &gameObject() : nullptr;
}

bool ScrollRect::ComputeBounds(Bounds& view, Bounds& contentBounds) const {
    SceneObject* c = content.Get();
    SceneObject* v = View();
    if (!c || !v) return false;
    const Rect vr = LocalRectOf(v->transform());
    view = {{vr.x, vr.y}, {vr.x + vr.w, vr.y + vr.h}};
    // The content's rect goes through world space into the view's, so both bounds can be compared
    // directly. A view that cannot be inverted gives false, and callers must then ignore both
    // outputs.
    const auto toView = LocalToWorld(v->transform()).Inverse();
    if (!toView) return false;
    const Rect cr = MapBounds(*toView * LocalToWorld(c->transform()), LocalRectOf(c->transform()));
    contentBounds = {{cr.x, cr.y}, {cr.x + cr.w, cr.y + cr.h}};
    // Content smaller than the view scrolls as if it were the view's size, placed by its pivot.
    const Vec2 pivot = c->transform().pivot;
    for (int axis = 0; axis < 2; ++axis) {
        // With a view 100 high, content 60 high and pivot y 1, the excess of 40 all goes below and
        // the top edge stays; pivot 0.5 adds 20 on each side.
        const float excess = At(view.size(), axis) - At(contentBounds.size(), axis);
        if (excess > 0) {
            At(contentBounds.min, axis) -= excess * At(pivot, axis);
            At(contentBounds.max, axis) += excess * (1 - At(pivot, axis));
        }
    }
    return true;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return offset;
    const Vec2 min = cb.min + delta, max = cb.max + delta;
    if (horizontal) {
        // With a view from 0 to 100 and content from 0 to 300, a delta of 20 leaves a gap on the
        // left and gives -20. One branch is enough, since ComputeBounds made the content at least
        // as large as the view and so both sides cannot show a gap.
        if (min.x > view.min.x)
            offset.x = view.min.x - min.x;
        else if (max.x < view.max.x)
            offset.x = view.max.x - max.x;
    }
    if (vertical) {
        if (min.y > view.min.y)
            offset.y = view.min.y - min.y;
        else if (max.y < view.max.y)
            offset.y = view.max.y - max.y;
    }
    return offset;
}

Vec2 ScrollRect::ContentPosition() const {
    SceneObject* c = content.Get();
    return c ? c->transform().anchoredPosition : Vec2{};
}

void ScrollRect::SetContentPosition(Vec2 position) {
    SceneObject* c = content.Get();
    if (!c) return;
    Vec2& p = c->transform().anchoredPosition;
    // Callers pass a full position; an axis that may not scroll keeps its old coordinate here.
    if (horizontal) p.x = position.x;
    if (vertical) p.y = position.y;
}

bool ScrollRect::LocalCursor(const PointerEventData& eventData, Vec2& out) const {
    SceneObject* v = View();
    return v && RectTransformUtility::ScreenPointToLocalPointInRectangle(v->transform(), eventData.position,
                                                                         eventData.pressEventCamera(), out);
}

Vec2 ScrollRect::normalizedPosition() {
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return {0, 0};
    Vec2 n;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = At(cb.size(), axis) - At(view.size(), axis);
        // Nothing to scroll, so dividing by hidden is avoided and the result is one of the two
        // ends. Otherwise a view from 0 to 100 over content from -50 to 250 hides 200 and gives 50
        // / 200 = 0.25.
        if (hidden <= 0.001f)
            At(n, axis) = At(view.min, axis) > At(cb.min, axis) ? 1.0f : 0.0f;
        else
            At(n, axis) = (At(view.min, axis) - At(cb.min, axis)) / hidden;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    SetHorizontalNormalizedPosition(position.x);
    SetVerticalNormalizedPosition(position.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    // A list filled this frame has not been laid out yet.
    if (SceneObject* c = content.Get()) uipass::LayoutSubtree(*c);
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return;
    const float hidden = cb.size().x - view.size().x;
    // The reverse of normalizedPosition: with view.min 0 and 200 hidden, 0.25 puts the content's
    // left edge at -50. The value is not limited to 0..1, and the horizontal flag is not
    // consulted.
    const float min = view.min.x - value * hidden;
    // content is set here, because ComputeBounds returns false without it.
    content->transform().anchoredPosition.x += min - cb.min.x;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    if (SceneObject* c = content.Get()) uipass::LayoutSubtree(*c);
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return;
    const float hidden = cb.size().y - view.size().y;
    // Value 1 lowers the content by all that is hidden, which brings its top edge to the view's
    // top.
    const float min = view.min.y - value * hidden;
    content->transform().anchoredPosition.y += min - cb.min.y;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Stops gliding content without waiting for a drag to begin.
    if (eventData.button == InputButton::Left) velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !isActiveAndEnabled()) return;
    // From the press, not from where the threshold was crossed: the content stays under the finger.
    PointerEventData atPress = eventData;
    atPress.position = eventData.pressPosition;
    // On failure dragging_ stays false, so the OnDrag calls that follow are ignored instead of
    // using an old start point.
    if (!LocalCursor(atPress, pointerStartLocal_)) return;
    contentStartPosition_ = ContentPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != InputButton::Left || !isActiveAndEnabled()) return;
    Vec2 local;
    if (!LocalCursor(eventData, local)) return;
    // Measured from the start of the drag rather than added up per event, so content held back at
    // an edge lines up with the pointer again when it returns.
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // CalculateOffset expects a movement from the current position, not an absolute position.
    const Vec2 offset = CalculateOffset(position - ContentPosition());
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        Bounds view, cb;
        if (ComputeBounds(view, cb)) {
            // The offset has already put the content at its edge; this lets part of the overshoot
            // back in. With a view of 100, dragging 20 too far gives offset -20, and the content
            // shows about 9.9 past the edge.
            if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
            if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    // The velocity is kept, so LateUpdate can carry the movement on.
    if (eventData.button == InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content) return;
    Vec2 delta{0, -eventData.delta.y * 30 * scrollSensitivity};
    // A view that scrolls only sideways takes the vertical wheel step as x: one step of 1 at
    // sensitivity 1 gives -30.
    if (horizontal && !vertical) delta = {delta.y, 0};
    Vec2 position = ContentPosition() + delta;
    // Elastic content may leave its range here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - ContentPosition());
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    // Without an engine dt is 0, which skips all motion but still lets a changed position be
    // reported below.
    const float dt = Engine::Exists() ? Engine::Get().Time().deltaTime : 0.0f;
    const Vec2 offset = CalculateOffset({0, 0});
    if (!dragging_ && dt > 0 && (offset.x != 0 || offset.y != 0 || velocity.x != 0 || velocity.y != 0)) {
        Vec2 position = ContentPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = At(velocity, axis);
            // Spring-back applies even with inertia off, and replaces inertia on an axis that is
            // out of range.
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float& p = At(position, axis);
                p = SmoothDamp(p, p + At(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // The power makes the decay independent of frame rate: at 0.135, two steps of half
                // a second each multiply by about 0.367, together 0.135.
                v *= std::pow(decelerationRate, dt);
                // Decay alone would never reach 0; the cut-off ends the movement.
                if (std::fabs(v) < 1) v = 0;
                At(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - ContentPosition());
        SetContentPosition(position);
    }
    const Vec2 now = ContentPosition();
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        const Vec2 fresh = (now - prevPosition_) * (1 / dt);
        // Blends in the newest speed to smooth out uneven drag events: a frame of 0.02 s takes a
        // fifth of the difference, one of 0.1 s or more takes all of it.
        const float k = std::fmin(1.0f, dt * 10);
        velocity = velocity + (fresh - velocity) * k;
    }
    // Compares positions rather than tracking who moved the content, so moves made by code are
    // reported too. The first frame has nothing to compare with and reports nothing.
    if (hasPrev_ && !(now == prevPosition_)) onValueChanged.Invoke(normalizedPosition());
    prevPosition_ = now;
    hasPrev_ = true;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {0, 0};
}

void ScrollRect::Deserialize(const TemplateFields& f) {
    static constexpr std::pair<const char*, MovementType> kMovement[] = {
        {"Unrestricted", MovementType::Unrestricted}, {"Elastic", MovementType::Elastic},
        {"Clamped", MovementType::Clamped}};
    if (SceneObject* o = f.ObjectRef("content")) content = o;
    if (SceneObject* o = f.ObjectRef("viewport")) viewport = o;
    uifields::Bool(f, "horizontal", horizontal);
    uifields::Bool(f, "vertical", vertical);
    uifields::Enum(f, "ScrollRect", "movementType", kMovement, movementType);
    uifields::Float(f, "elasticity", elasticity);
    uifields::Bool(f, "inertia", inertia);
    uifields::Float(f, "decelerationRate", decelerationRate);
    uifields::Float(f, "scrollSensitivity", scrollSensitivity);
}

}  // namespace eng
