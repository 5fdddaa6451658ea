/*
 * Turns a tap on a swatch into a tint of the shared doll, using the colour the swatch's own image
 * shows.
 */
#include "dressing/UIColor.h"

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

void UIColor::Init() {
    selfBtn = gameObject().GetComponent<eng::Button>();
    if (!selfBtn) eng::LogWarning("UIColor: " + gameObject().Path() + " has no button");
}

void UIColor::InitStartAddEvent() {
    eng::Ref<UIColor> ref(this);
    if (eng::Button* button = selfBtn.Get())
        button->onClick.AddListener([ref] {
            if (UIColor* swatch = ref.Get()) swatch->OnTap();
        });
}

void UIColor::OnTap() {
    eng::Image* image = gameObject().GetComponent<eng::Image>();
    // Without an image there is no colour to pass on, so the tap ends here.
    if (!image) return;
    if (image->sprite && image->sprite->name == "自定义") {
        eng::Log("OpenUI");
        return;
    }
    SetUimodelColor(image->color, "");
}
