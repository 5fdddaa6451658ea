/*
 * Counts seconds on screen while a delayed call is pending, then moves the player on to the theme
 * panel. The constructor registers StartPk by name, which the Invoke in InitStartAddEvent uses.
 */
#include "battle/UIMatchopponent.h"

#include "core/PanelKit.h"
#include "core/Utility.h"
#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tables/TextIds.h"

namespace {

constexpr float kShortestWait = 1.0f, kLongestWait = 5.0f;

}  // namespace

UIMatchopponent::UIMatchopponent() {
    RegisterMethod("StartPk", [this] { StartPk(); });
}

void UIMatchopponent::Deserialize(const eng::TemplateFields& fields) {
    tips = fields.ComponentRef<eng::Text>("tips");
    btnText = fields.ComponentRef<eng::Text>("btnText");
    close = fields.ComponentRef<eng::Button>("close");
    clean = fields.ComponentRef<eng::Button>("clean");
    time = fields.ComponentRef<eng::Text>("time");
}

void UIMatchopponent::InitActive() {
    PanelKit::SetText(tips, kTextMatching);
    PanelKit::SetText(btnText, kTextCancel);
}

void UIMatchopponent::InitStartAddEvent() {
    // Closing the panel cancels the scheduled StartPk with it.
    for (const eng::Ref<eng::Button>& b : {close, clean})
        if (eng::Button* button = b.Get())
            button->onClick.AddListener([] { RemovePanel(UIPanelType::UIMatchopponent); });
    Invoke("StartPk", Utility::Random(kShortestWait, kLongestWait));
}

void UIMatchopponent::Update() {
    index += eng::Time().deltaTime;
    if (index < 1.0f) return;
    // The remainder is dropped, so a single frame adds at most 1 to the counter.
    index = 0;
    // The label itself stores the count: "7" becomes "8", and text that is no number counts as 0
    // and becomes "1".
    if (eng::Text* t = time.Get()) t->text = std::to_string(PanelKit::ParseInt(t->text).value_or(0) + 1);
}

void UIMatchopponent::StartPk() {
    LoadPanel(UIPanelType::UIPKDescribe);
    RemovePanel(UIPanelType::UIPK);
    // This panel goes last, after the next one is loaded and the lobby removed.
    RemovePanel(UIPanelType::UIMatchopponent);
}
