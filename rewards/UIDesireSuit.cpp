/*
 * Shows the wish pieces grouped by suit and leads back to the wishing panel. Init groups the wish
 * table into wish_dic, which has to be ready before InitStartAddEvent starts the SuitShow routine
 * that clones one row per suit. Close goes through the interstitial gate and ends in
 * BackToWishing.
 */
#include "rewards/UIDesireSuit.h"

#include "core/AdGate.h"
#include "core/PanelKit.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/RewardKit.h"
#include "rewards/UIDesireSuitItemParent.h"
#include "tables/TextIds.h"
#include "tables/wish.h"

void UIDesireSuit::Deserialize(const eng::TemplateFields& fields) {
    content = fields.ObjectRef("content");
    itemParent = fields.ObjectRef("itemParent");
    line = fields.ObjectRef("line");
    close = fields.ComponentRef<eng::Button>("close");
    title = fields.ComponentRef<eng::Text>("title");
}

eng::OrderedMap<int, std::vector<std::string>> UIDesireSuit::GroupBySuit() {
    eng::OrderedMap<int, std::vector<std::string>> groups;
    // The first row of a suit creates its group and later rows add to it: suits 3, 1, 3 give two
    // groups, 3 with two pieces and then 1 with one.
    for (const auto& [id, row] : wish::list()) groups[static_cast<int>(row.suit)].push_back(row.part);
    return groups;
}

void UIDesireSuit::Init() { wish_dic = GroupBySuit(); }

void UIDesireSuit::InitStartAddEvent() {
    eng::Ref<UIDesireSuit> ref(this);
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([ref] {
            if (UIDesireSuit* p = ref.Get()) p->Close();
        });
    StartCoroutine(SuitShow());
}

void UIDesireSuit::RefrshUI() { SetTitle(); }
void UIDesireSuit::InitActive() { SetTitle(); }

void UIDesireSuit::SetTitle() {
    PanelKit::SetText(title, kTextWishingList);
}

eng::Routine UIDesireSuit::SuitShow() {
    eng::SceneObject* parent = content.Get();
    eng::SceneObject* row = itemParent.Get();
    if (!parent || !row) {
        eng::LogWarning("UIDesireSuit: no list or row template; the wish suits are not shown");
        co_return;
    }
    std::size_t index = 0;
    for (const auto& [suit, pieces] : wish_dic) {
        ++index;
        eng::SceneObject* copy = eng::Templates::Clone(*row, parent);
        if (!copy) continue;
        copy->SetName("suit " + std::to_string(suit));
        // The template is kept hidden, so the copy has to be switched on.
        copy->SetActive(true);
        if (eng::SceneObject* separator = line.Get())
            if (eng::SceneObject* l = eng::Templates::Clone(*separator, parent))
                l->SetActive(index < wish_dic.size());
        if (auto* info = copy->GetComponent<UIDesireSuitItemParent>()) info->SetInfo(pieces);
    }
    co_return;
}

void UIDesireSuit::Close() {
    PanelKit::PlayClick();
    // One interstitial per close, however often the button is tapped meanwhile.
    if (closing_) return;
    // Not set back here, since the panel is removed once the gate calls back. BackToWishing is
    // static and needs no panel object for that.
    closing_ = true;
    AdGate::Interstitial(this, "int_wishingwuit_ready", "int_wishingwuit_play", [] { BackToWishing(); });
}

void UIDesireSuit::BackToWishing() {
    RemovePanel(UIPanelType::UIDesireSuit);
    LoadPanel(UIPanelType::UIDesire);
}
