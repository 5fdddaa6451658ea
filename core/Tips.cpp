/*
 * Clones the toast template under the UI canvas, fills its label and lets a delay tween on the
 * toast destroy it.
 */
#include "core/Tips.h"

#include "core/TweenKit.h"
#include "core/UIBase.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"

void Tips::Show(const std::string& text, float seconds) {
    eng::SceneObject* toast = eng::Templates::Instantiate("UIPrefab/tips", UIBase::UICanvas());
    if (!toast) {
        eng::LogWarning("Tips: no toast template UIPrefab/tips for \"" + text + "\"");
        return;
    }
    if (auto* label = toast->GetComponentInChildren<eng::Text>(true)) label->text = text;
    // The completion runs later, so it resolves this handle again instead of keeping a raw pointer
    // that could dangle.
    eng::Ref<eng::SceneObject> ref(toast);
    TweenKit::DoDelay(toast->transform(), seconds).OnComplete([ref] {
        if (eng::SceneObject* o = ref.Get(); o && !o->IsDestroying()) eng::engine().Destroy(o);
    });
}
