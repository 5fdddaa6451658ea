/*
 * Lets the player pick a star and acts on the choice only at Submit. InitStartAddEvent lights the
 * stars for the current PjIndex and wires each button to OnRata with its position in oneBtn.
 * OnRata stores the choice that Submit later compares with the top star.
 */
#include "rewards/UIRate.h"

#include "core/GameManager.h"
#include "core/PanelKit.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rewards/RewardKit.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"

namespace {

// Choices count from 0, so the fifth star is 4.
constexpr int kFiveStars = 4;

}  // namespace

void UIRate::Deserialize(const eng::TemplateFields& fields) {
    close = fields.ComponentRef<eng::Button>("close");
    oneBtn.clear();
    // A missing object or button still adds an empty Ref, so a position in the list keeps matching
    // its star number.
    for (eng::SceneObject* o : fields.ObjectRefList("oneBtn")) oneBtn.emplace_back(o ? o->GetComponent<eng::Button>() : nullptr);
    textRate = fields.ComponentRef<eng::Text>("textRate");
    pj = fields.ComponentRef<eng::Text>("pj");
    pjBtn = fields.ComponentRef<eng::Button>("pjBtn");
}

void UIRate::InitStartAddEvent() {
    SetTexts();
    // The stars start as the choice stands: no tap counts as one star.
    OnRata(PjIndex);
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([] {
            PanelKit::PlayClick();
            RemovePanel(UIPanelType::UIRate);
        });
    eng::Ref<UIRate> ref(this);
    for (std::size_t i = 0; i < oneBtn.size(); ++i)
        if (eng::Button* b = oneBtn[i].Get())
            b->onClick.AddListener([ref, i] {
                if (UIRate* p = ref.Get()) p->OnRata(static_cast<int>(i));
            });
    if (eng::Button* b = pjBtn.Get())
        b->onClick.AddListener([ref] {
            if (UIRate* p = ref.Get()) p->Submit();
        });
}

void UIRate::RefrshUI() { SetTexts(); }

void UIRate::SetTexts() {
    PanelKit::SetText(textRate, kTextRate);
    PanelKit::SetText(pj, kTextSubmit);
}

// Index 2 lights stars 0, 1 and 2 and turns the rest off. A star without a child image is skipped,
// but can still be chosen.
void UIRate::OnRata(int index) {
    for (std::size_t i = 0; i < oneBtn.size(); ++i) {
        eng::Button* star = oneBtn[i].Get();
        eng::SceneObject* lit = star && star->gameObject().ChildCount() > 0 ? star->gameObject().GetChild(0) : nullptr;
        if (auto* image = lit ? lit->GetComponent<eng::Image>() : nullptr)
            image->SetEnabled(static_cast<int>(i) <= index);
    }
    PjIndex = index;
}

void UIRate::Submit() {
    // While isbool is true no review is requested, whatever the choice.
    if (!GameManager::isbool && PjIndex == kFiveStars) BrenloSDK::BrenloApp::AppReview();
    RemovePanel(UIPanelType::UIRate);
}
