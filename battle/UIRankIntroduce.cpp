/*
 * Finds the rules text and close button by path in Init, then fills the heading, joins the three
 * rule texts with blank lines between them and lets the close button remove the panel by its type.
 */
#include "battle/UIRankIntroduce.h"

#include "core/PanelKit.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tables/TextIds.h"

namespace {

constexpr int kTextRules[] = {105, 106, 107};

}  // namespace

void UIRankIntroduce::Deserialize(const eng::TemplateFields& fields) { tips = fields.ComponentRef<eng::Text>("tips"); }

void UIRankIntroduce::Init() {
    eng::SceneObject& root = gameObject();
    eng::SceneObject* text = root.FindChild("RawImage/Introduce");
    eng::SceneObject* button = root.FindChild("RawImage/close");
    Introduce = text ? text->GetComponent<eng::Text>() : nullptr;
    close = button ? button->GetComponent<eng::Button>() : nullptr;
    // Only a warning: InitStartAddEvent checks each Ref again, so a missing widget costs its own
    // text or tap and nothing else.
    if (!Introduce || !close) eng::LogWarning("UIRankIntroduce: no rules text or close button");
}

void UIRankIntroduce::InitActive() {
    PanelKit::SetText(tips, kTextNotice);
}

void UIRankIntroduce::InitStartAddEvent() {
    if (eng::Button* b = close.Get()) b->onClick.AddListener([] { RemovePanel(UIPanelType::UIRankIntroduce); });
    if (eng::Text* t = Introduce.Get())
        t->text = PanelKit::Text(kTextRules[0]) + "\n\n" + PanelKit::Text(kTextRules[1]) + "\n\n" +
                  PanelKit::Text(kTextRules[2]);
}
