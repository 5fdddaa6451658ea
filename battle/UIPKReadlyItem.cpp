/*
 * Makes a category tab work: switching its toggle on plays the click and calls the inherited list
 * building with the tab object's own name as the category.
 */
#include "battle/UIPKReadlyItem.h"

#include "platform/engine/log.h"
#include "platform/ui/toggle.h"

void UIPKReadlyItem::Deserialize(const eng::TemplateFields& /*fields*/) {}

void UIPKReadlyItem::Init() {
    selfToggle = gameObject().GetComponent<eng::Toggle>();
    if (!selfToggle) eng::LogWarning("UIPKReadlyItem: " + gameObject().Path() + " has no toggle");
}

void UIPKReadlyItem::InitStartAddEvent() {
    eng::Toggle* toggle = selfToggle.Get();
    if (!toggle) return;
    eng::Ref<UIPKReadlyItem> ref(this);
    toggle->onValueChanged.AddListener([ref](bool ison) {
        UIPKReadlyItem* tab = ref.Get();
        // Switching off fires this listener as well, so that call is dropped.
        if (!tab || !ison) return;
        PlayClick();
        tab->ReceiveToChildren(tab->gameObject().name());
    });
}

void UIPKReadlyItem::RefrshUI() {}
void UIPKReadlyItem::InitActive() {}
void UIPKReadlyItem::UIDestroy() {}
