/*
 * Blinks through a repeating invoke that finds Flip by its registered name; switching off cancels
 * it and raises stopped_, which keeps a later Start from arming the blink again.
 */
#include "battle/UIPKAni.h"

#include "platform/engine/templates.h"

namespace {
constexpr float kBlinkSeconds = 0.3f;
}

UIPKAni::UIPKAni() { RegisterMethod("Flip", [this] { Flip(); }); }

void UIPKAni::Deserialize(const eng::TemplateFields& fields) { other = fields.ObjectRef("other"); }

void UIPKAni::Start() {
    if (eng::SceneObject* o = other.Get()) o->SetActive(false);
    if (!stopped_) InvokeRepeating("Flip", kBlinkSeconds, kBlinkSeconds);
}

void UIPKAni::OnDisable() {
    stopped_ = true;
    CancelInvoke();
}

void UIPKAni::Flip() {
    if (eng::SceneObject* o = other.Get()) o->SetActive(!o->activeSelf());
}
