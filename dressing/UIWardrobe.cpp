/*
 * Fills one card list for two tabs. Each tab's toggle calls FillList, which empties the list,
 * walks the suit table and clones the card template for every suit whose saved count falls on that
 * tab's side of kSuitComplete. Each card then fills itself through UIWardrobeItem::SetInfo. The
 * template and the list come from Deserialize, so they must be bound before Init makes the first
 * fill.
 */
#include "dressing/UIWardrobe.h"

#include <vector>

#include "core/PanelKit.h"
#include "dressing/UIWardrobeItem.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "tables/TextIds.h"
#include "tables/suit.h"

namespace {

// Has to equal kVideosPerSuit in UIWardrobeItem.cpp: both are compared with the same suitList
// count, here to choose the tab and there to choose the card's button.
constexpr int kSuitComplete = 3;

}  // namespace

void UIWardrobe::Deserialize(const eng::TemplateFields& fields) {
    itemBoard = fields.ObjectRef("itemBoard");
    itemContent = fields.ObjectRef("itemContent");
    ownText = fields.ComponentRef<eng::Text>("ownText");
    noOwnText = fields.ComponentRef<eng::Text>("noOwnText");
}

void UIWardrobe::Init() {
    eng::SceneObject& root = gameObject();
    noOwn = PanelKit::FindWidget<eng::Toggle>(root, "btnToggle/NotOwner", "UIWardrobe");
    own = PanelKit::FindWidget<eng::Toggle>(root, "btnToggle/Owner", "UIWardrobe");
    close = PanelKit::FindWidget<eng::Button>(root, "bg/close", "UIWardrobe");
    ConteneInit();
}

void UIWardrobe::InitStartAddEvent() {
    ApplyLabels();
    eng::Ref<UIWardrobe> self(this);
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([self] {
            if (UIWardrobe* closet = self.Get()) closet->CloseEvent();
        });
    if (eng::Toggle* t = own.Get())
        t->onValueChanged.AddListener([self](bool ison) {
            // The toggle that is switched off reports a change too; only the one switched on may
            // refill the list.
            if (!ison) return;
            PanelKit::PlayClick();
            if (UIWardrobe* closet = self.Get()) closet->ConteneInit2();
        });
    if (eng::Toggle* t = noOwn.Get())
        t->onValueChanged.AddListener([self](bool ison) {
            if (!ison) return;
            PanelKit::PlayClick();
            if (UIWardrobe* closet = self.Get()) closet->ConteneInit();
        });
}

void UIWardrobe::RefrshUI() { ApplyLabels(); }

void UIWardrobe::ApplyLabels() {
    PanelKit::SetText(noOwnText, kTextNotOwned);
    PanelKit::SetText(ownText, kTextOwned);
}

void UIWardrobe::ConteneInit() { FillList(false); }
void UIWardrobe::ConteneInit2() { FillList(true); }

void UIWardrobe::CloseEvent() {
    PanelKit::PlayClick();
    RemovePanel(UIPanelType::UIWardrobe);
}

void UIWardrobe::FillList(bool owned) {
    eng::SceneObject* list = itemContent.Get();
    eng::SceneObject* board = itemBoard.Get();
    if (!list || !board) {
        eng::LogWarning("UIWardrobe: " + gameObject().Path() + " has no card list or card template");
        return;
    }
    PanelKit::ClearChildren(*list);

    for (const auto& [rowId, row] : suit::list()) {
        const std::int32_t* state = playerData.suitList.Find(static_cast<std::int32_t>(row.ID));
        // With state 2, (2 >= 3) is false, so the suit is skipped on the owned tab and listed on
        // the other; state 3 does the reverse.
        if (!state || (*state >= kSuitComplete) != owned) continue;
        eng::SceneObject* card = eng::Templates::Clone(*board, list);
        if (!card) {
            eng::LogWarning("UIWardrobe: the card template cannot be copied");
            return;
        }
        card->SetName(std::to_string(static_cast<int>(row.ID)));
        card->SetActive(true);
        auto* item = card->GetComponent<UIWardrobeItem>();
        if (!item) {
            eng::LogWarning("UIWardrobe: the card template has no UIWardrobeItem");
            eng::engine().Destroy(card);
            // Ends the whole fill, not just this row: every card is cloned from the same template,
            // so the next one would lack the component as well.
            return;
        }
        item->SetInfo(row);
        // Owned suits have no video progress left to show.
        if (owned)
            if (eng::SceneObject* progress = card->FindChild("Text")) progress->SetActive(false);
    }
}
