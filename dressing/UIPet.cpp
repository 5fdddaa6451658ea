/*
 * Turns drags on a sticker's handle into scaling and turning, and switches the sticker between its
 * selected and plain looks. Widgets are held as refs that are tested before use, so a sticker
 * lacking one loses only what depends on it. Drag events feed BtnDrag, which compares each point
 * with the last one kept in curPos; BtnUp clears that point so that the next drag starts afresh.
 */
#include "dressing/UIPet.h"

#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform_utility.h"

namespace {

constexpr float kScaleStep = 0.01f;
constexpr float kMaxScale = 1.5f, kMinScale = 0.5f;
constexpr float kTurnStep = 1.0f;

}  // namespace

UIPet::UIPet() {
    // InvokeRepeating in InitStartAddEvent finds the method by this string, so the two spellings
    // must match.
    RegisterMethod("ChangeRotate", [this] { ChangeRotate(); });
}

void UIPet::Deserialize(const eng::TemplateFields& f) { input = f.ComponentRef<eng::InputField>("input"); }

void UIPet::Init() {
    eng::SceneObject& root = gameObject();
    eng::SceneObject* frame = root.FindChild("Select");
    select = frame ? frame->GetComponent<eng::Image>() : nullptr;
    if (frame) frame->SetActive(false);
    btn = root.GetComponent<eng::Button>();
    eng::SceneObject* handle = root.FindChild("Select/Button");
    paperEvent = handle ? handle->GetComponent<eng::EventTrigger>() : nullptr;
    if (!select || !paperEvent) eng::LogWarning("UIPet: " + root.Path() + " lacks its frame or handle");
}

void UIPet::InitStartAddEvent() {
    // The handlers look the sticker up through this Ref at each event; one that outlives it finds
    // null and does nothing.
    eng::Ref<UIPet> self(this);
    if (eng::EventTrigger* trigger = paperEvent.Get()) {
        AddDragEvent(*trigger, [self](eng::PointerEventData* d) {
            if (UIPet* pet = self.Get()) pet->BtnDrag(d);
        });
        AddPointerUpEvent(*trigger, [self](eng::PointerEventData* d) {
            if (UIPet* pet = self.Get()) pet->BtnUp(d);
        });
        // Taking the press keeps the release on the handle; else the root's button would
        // take it, lose it to the drag and the release would never reach BtnUp.
        AddDownEvent(*trigger, {});
    }
    InvokeRepeating("ChangeRotate", 1.0f, 1.0f);
}

void UIPet::SetMess(MainToggle kind) {
    type = kind;
    const bool bubble = kind == MainToggle::chatbox;
    if (eng::InputField* field = input.Get()) field->gameObject().SetActive(bubble);
    if (eng::SceneObject* picture = gameObject().FindChild("image")) picture->SetActive(!bubble);
}

void UIPet::GetSetseting() {
    if (eng::Image* frame = select.Get()) frame->gameObject().SetActive(true);
    if (type == MainToggle::chatbox)
        if (eng::InputField* field = input.Get()) field->SetEnabled(true);
}

void UIPet::ThisInit() {
    if (eng::Image* frame = select.Get()) frame->gameObject().SetActive(false);
    if (eng::InputField* field = input.Get()) field->SetEnabled(false);
}

void UIPet::ChangeRotate() {
    eng::EventTrigger* handle = paperEvent.Get();
    if (!handle) return;
    eng::Transform& tf = handle->transform();
    // The exact comparison works because the method itself writes only 1 and -1; a different
    // starting scale becomes 1 first.
    tf.localScale = {tf.localScale.x == 1 ? -1.0f : 1.0f, 1, 1};
}

void UIPet::BtnDrag(eng::PointerEventData* d) {
    if (!d) return;
    eng::Vec3 world;
    if (!eng::RectTransformUtility::ScreenPointToWorldPointInRectangle(transform(), d->position, d->pressEventCamera(),
                                                                       world))
        return;
    const eng::Vec2 p{world.x, world.y};
    // The first point of a drag only sets the base, as there is nothing to compare it with yet.
    if (curPos.x == 0 && curPos.y == 0) {
        curPos = p;
        return;
    }
    eng::Transform& tf = transform();
    const eng::Vec3 s = tf.localScale;
    // Each event changes the scale by one fixed step, however far the pointer went: from 1.00 a
    // move right gives 1.01, a move left 0.99. An unchanged x counts as left. Beyond a limit only
    // the way back is open.
    if (p.x > curPos.x && s.x <= kMaxScale)
        tf.localScale = {s.x + kScaleStep, s.y + kScaleStep, s.z + kScaleStep};
    else if (p.x <= curPos.x && s.x >= kMinScale)
        tf.localScale = {s.x - kScaleStep, s.y - kScaleStep, s.z - kScaleStep};
    // One degree per event; an unchanged height turns the same way as a downward move.
    tf.localEulerZ += p.y > curPos.y ? kTurnStep : -kTurnStep;
    curPos = p;
}

void UIPet::BtnUp(eng::PointerEventData*) { curPos = {0, 0}; }
