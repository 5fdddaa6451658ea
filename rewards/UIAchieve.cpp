/*
 * Shows the achievement points on a bar and pays five honour chests. The points live in
 * playerData.achieveIndex, which UIAchieveItem raises, and playerData.achieveRewardList holds 1
 * for a paid chest. Init restores the bar and the paid chests from that record, and
 * InitStartAddEvent connects each chest to ToggleEvent, which checks the threshold, pays, marks
 * the chest and saves.
 */
#include "rewards/UIAchieve.h"

#include <string>

#include "core/PanelKit.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "rewards/UIShowReward.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"

void UIAchieve::Deserialize(const eng::TemplateFields& fields) {
    title = fields.ComponentRef<eng::Text>("title");
    close = fields.ComponentRef<eng::Button>("close");
    reward1 = fields.ComponentRef<eng::Toggle>("reward1");
    reward2 = fields.ComponentRef<eng::Toggle>("reward2");
    reward3 = fields.ComponentRef<eng::Toggle>("reward3");
    reward4 = fields.ComponentRef<eng::Toggle>("reward4");
    reward5 = fields.ComponentRef<eng::Toggle>("reward5");
    bar = fields.ComponentRef<eng::Slider>("bar");
    selfTextScore = fields.ComponentRef<eng::Text>("selfTextScore");
}

eng::Toggle* UIAchieve::Chest(int id) const {
    switch (id) {
        case 0: return reward1.Get();
        case 1: return reward2.Get();
        case 2: return reward3.Get();
        case 3: return reward4.Get();
        case 4: return reward5.Get();
        default: return nullptr;
    }
}

void UIAchieve::Init() {
    SetSliderValer();
    for (int id = 0; id < 5; ++id)
        if (eng::Toggle* chest = Chest(id); chest && playerData.achieveRewardList[id] == 1) {
            // Restored without notifying, so showing a paid chest does not go through ToggleEvent.
            chest->SetIsOnWithoutNotify(true);
            chest->interactable = false;
        }
}

void UIAchieve::InitStartAddEvent() {
    SetTitle();
    if (eng::Button* b = close.Get()) b->onClick.AddListener([] { RemovePanel(UIPanelType::UIAchieve); });
    // The listeners hold a Ref and look the panel up at each call, so a late call after the panel
    // is gone does nothing.
    eng::Ref<UIAchieve> ref(this);
    for (int id = 0; id < 5; ++id)
        if (eng::Toggle* chest = Chest(id))
            chest->onValueChanged.AddListener([ref, id](bool ison) {
                if (UIAchieve* panel = ref.Get()) panel->ToggleEvent(ison, kChestPoints[id], id);
            });
}

void UIAchieve::RefrshUI() { SetTitle(); }

void UIAchieve::SetTitle() {
    PanelKit::SetText(title, kTextRating);
}

void UIAchieve::SetSliderValer(int /*index*/) {
    const int points = playerData.achieveIndex;
    if (eng::Slider* s = bar.Get()) {
        int reached = 0;
        // Counts the thresholds reached: 1200 points pass 250, 500 and 1000, so the bar goes to
        // 0.6. The steps are equal although the thresholds are not.
        for (int need : kChestPoints) reached += points >= need;
        if (reached > 0) s->SetValue(0.2f * reached);
    }
    PanelKit::SetText(selfTextScore, std::to_string(points));
}

void UIAchieve::ToggleEvent(bool ison, int index, int id) {
    currScore = playerData.achieveIndex;
    if (!ison || id < 0 || id >= 5) return;
    eng::Toggle* chest = Chest(id);
    if (currScore < index) {
        // Switched back silently; a notifying change would call this method again from inside
        // itself.
        if (chest) chest->SetIsOnWithoutNotify(false);
        return;
    }
    // Locked before the paid check, so a paid chest that code switches on again ends up locked
    // too.
    if (chest) chest->interactable = false;
    // A chest pays once, whatever switched its toggle on again.
    if (playerData.achieveRewardList[id] == 1) return;
    // Points are compared, not spent: at 600 points chest 1 adds 50 honour, reports "chest500" and
    // leaves achieveIndex at 600.
    const int honour = kChestHonour[id];
    playerData.PkScore += honour;
    BrenloSDK::BrenloApp::CustomEvent("chest" + std::to_string(index), "1");
    playerData.achieveRewardList[id] = 1;
    LoadPanel(UIPanelType::UIShowReward);
    // The record is saved below even when no pop-up is found.
    if (auto* popup = GetPanel<UIShowReward>(UIPanelType::UIShowReward)) popup->SetImage(honour);
    PanelKit::SaveRecord();
}
