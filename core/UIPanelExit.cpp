#include "core/UIPanelExit.h"

#include <functional>

#include "core/UIBase.h"
#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace {

constexpr float kShrunk = 0.85f;  // the box's scale at the end of the exit

void ForSubtree(eng::SceneObject& o, const std::function<void(eng::SceneObject&)>& f) {
    f(o);
    for (const auto& child : o.children()) ForSubtree(*child, f);
}

}  // namespace

bool UIPanelExit::Play() {
    eng::SceneObject& self = gameObject();
    if (dur <= 0 || !self.activeInHierarchy() || self.IsDestroying()) return false;
    ForSubtree(self, [](eng::SceneObject& o) {
        eng::Tweens::Kill(o);
        // A closed panel acts no more: its timers and listeners would reach a panel that is gone.
        for (const auto& c : o.components())
            if (auto* logic = dynamic_cast<UIBase*>(c.get()); logic && logic->enabled()) logic->SetEnabled(false);
    });
    self.SetName(self.name() + " (closing)");
    // Taps go through at once. Nothing is added to the panel: its owner may be walking its
    // components right now.
    if (eng::Graphic* dim = self.GetComponent<eng::Graphic>()) {
        dim->raycastTarget = false;
        eng::Tweens::Fade(*dim, 0, dur).SetEase(eng::Ease::InQuad);
    }
    for (const auto& child : self.children()) {
        eng::CanvasGroup* group = child->GetComponent<eng::CanvasGroup>();
        if (!group) {
            child->SetActive(false);
            continue;
        }
        group->blocksRaycasts = false;
        group->interactable = false;
        eng::Tweens::Fade(*group, 0, dur).SetEase(eng::Ease::InQuad);
    }
    if (eng::SceneObject* box = panel.Get())
        eng::Tweens::Scale(box->transform(), box->transform().localScale * kShrunk, dur).SetEase(eng::Ease::InQuad);
    const eng::Ref<eng::SceneObject> handle = &self;
    eng::Tweens::Delay(dur).SetTarget(&self).OnComplete([handle] {
        if (eng::SceneObject* o = handle.Get(); o && !o->IsDestroying()) eng::engine().Destroy(o);
    });
    return true;
}

void UIPanelExit::Deserialize(const eng::TemplateFields& f) {
    if (f.Has("panel")) panel = f.ObjectRef("panel");
    dur = f.Float("dur", dur);
}
