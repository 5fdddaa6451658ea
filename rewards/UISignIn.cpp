/*
 * Paints a day track from the claim count in the player record and grants the next day on a click.
 * Init finds the buttons and must come before InitStartAddEvent, which attaches the listeners to
 * them. A click runs Claim, which checks the day and raises playerData.SignIn, then ToggleIson,
 * which pays out that day, saves and replaces this panel with the reward pop-up. Painting and
 * granting both work from that one count.
 */
#include "rewards/UISignIn.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/PanelKit.h"
#include "core/UIManager.h"
#include "core/Utility.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "rewards/RewardKit.h"
#include "rewards/UIShowReward.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"
#include "tables/signIn.h"

namespace {

constexpr int kDays = 7;
constexpr int kSignInSuit = 18;  // made of the seven days' rewards
constexpr int kSecondsPerDay = 86400;
constexpr float kIconGap = 6;  // the spacing of the template's icon row

eng::Toggle* ToggleOf(eng::SceneObject* o) { return o ? o->GetComponent<eng::Toggle>() : nullptr; }

}  // namespace

void UISignIn::Deserialize(const eng::TemplateFields& fields) {
    for (eng::SceneObject* cell : fields.ObjectRefList("toggList")) toggList.emplace_back(cell);
    title = fields.ComponentRef<eng::Text>("title");
    singinText = fields.ComponentRef<eng::Text>("singinText");
}

void UISignIn::Init() {
    // Openers other than the launch check only load the panel: it knows today by itself.
    Timeindex = static_cast<int>(eng::Device::UtcDayNumber());
    eng::SceneObject* closeObject = gameObject().FindChild("bg/closeBtn");
    eng::SceneObject* claimObject = gameObject().FindChild("bg/signInbtn");
    close = closeObject ? closeObject->GetComponent<eng::Button>() : nullptr;
    signinBtn = claimObject ? claimObject->GetComponent<eng::Button>() : nullptr;
    if (!close || !signinBtn) eng::LogWarning("UISignIn: \"bg/closeBtn\" or \"bg/signInbtn\" is missing");
    if (toggList.size() != kDays)
        eng::LogWarning("UISignIn: " + std::to_string(toggList.size()) + " day cells instead of 7");
    ShowDays();
}

// The count alone decides each cell: with SignIn at 2, cells 1 and 2 show as claimed and later
// cells have their inner toggle on. A missing cell is skipped without shifting the other days.
void UISignIn::ShowDays() {
    const int claimed = playerData.SignIn;
    for (std::size_t i = 0; i < toggList.size(); ++i) {
        eng::SceneObject* cell = toggList[i].Get();
        if (!cell) continue;
        const int day = static_cast<int>(i) + 1;
        if (eng::Toggle* t = ToggleOf(cell)) t->SetIsOnWithoutNotify(claimed >= day);
        if (eng::SceneObject* mark = cell->FindChild("Image"))
            if (auto* image = mark->GetComponent<eng::Image>()) image->SetEnabled(claimed >= day);
        if (eng::Toggle* t = ToggleOf(cell->FindChild("Toggle"))) t->SetIsOnWithoutNotify(claimed < day);
        ShowRewards(*cell, day);
    }
}

void UISignIn::ShowRewards(eng::SceneObject& cell, int day) {
    // The pictures follow the table, so a changed reward never shows a stale icon; the
    // day's items share the row, square and as large as fits.
    eng::SceneObject* row = cell.FindChild("icons");
    if (!row) return;
    const Class_signIn* rewards = signIn::list().Find(day);
    std::vector<std::string> ids;
    // A "0" entry is no reward and the rest close up: "a", "0", "b" fill slots 1 and 2 and hide
    // slot 3. A day absent from the table hides all three.
    if (rewards)
        for (const std::string* id : {&rewards->reward1, &rewards->reward2, &rewards->reward3})
            if (*id != "0") ids.push_back(*id);
    const eng::Vec2 box = row->transform().RectSize();
    const float n = static_cast<float>(std::max<std::size_t>(ids.size(), 1));
    // The width left after the gaps is split evenly and capped by the row height: a 200 by 80 row
    // gives (200 - 12) / 3 = 62.7 for three items, but 80 for one.
    const float side = std::min(box.y, (box.x - kIconGap * (n - 1)) / n);
    for (std::size_t k = 0; k < 3; ++k) {
        eng::SceneObject* slot = row->FindChild(std::to_string(k + 1));
        auto* image = slot ? slot->GetComponent<eng::Image>() : nullptr;
        if (!image) continue;
        slot->SetActive(k < ids.size());
        if (k >= ids.size()) continue;
        image->sprite = RewardKit::IconOf(ids[k], "UISignIn");
        image->SetEnabled(image->sprite != nullptr);
        slot->transform().sizeDelta = {side, side};
    }
}

void UISignIn::InitStartAddEvent() {
    // The claim handler may be called after the panel is gone, so it holds a Ref and tests it
    // instead of capturing this.
    eng::Ref<UISignIn> ref(this);
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([] {
            PanelKit::PlayClick();
            RemovePanel(UIPanelType::UISignIn);
        });
    if (eng::Button* b = signinBtn.Get())
        b->onClick.AddListener([ref] {
            if (UISignIn* panel = ref.Get()) panel->Claim();
        });
}

void UISignIn::RefrshUI() { SetTexts(); }
void UISignIn::InitActive() { SetTexts(); }

void UISignIn::SetTexts() {
    const std::string text = PanelKit::Text(kTextSignIn);
    PanelKit::SetText(title, text);
    PanelKit::SetText(singinText, text);
}

void UISignIn::Claim() {
    PlayerData& data = playerData;
    const std::int64_t now = Utility::Interface.GetTime();
    const int today = static_cast<int>(now / kSecondsPerDay);
    // Once all seven days are claimed there is nothing left to grant: a further claim only
    // closes, as a second claim on one day does.
    if (!UIManager::SignInClaimable(data, today) || data.SignIn >= kDays) {
        RemovePanel(UIPanelType::UISignIn);
        return;
    }
    BrenloSDK::BrenloApp::CustomEvent("singin", "1");
    PanelKit::PlayClick();
    // The day recorded is the day of this claim, also for a panel left open past midnight.
    GetInit(today);
    // Raised before ToggleIson because that call saves, so the new count is stored together with
    // the rewards. The raised count is also the day to pay: 2 becomes 3 and day 3 is granted.
    data.SignIn += 1;
    ToggleIson(data.SignIn);
    // Written by the next save; the launch check also re-derives complete suits.
    if (data.SignIn > kDays - 1) data.suitList[kSignInSuit] = 3;
}

// The record is changed first, then saved, and only then is the panel removed; after that nothing
// here touches the panel's own fields. Timeindex must already hold the claim day, since it is
// copied into currDay. Raising SignIn is left to Claim.
void UISignIn::ToggleIson(int index) {
    if (index < 1 || index > kDays) return;
    PlayerData& data = playerData;
    data.currDay = Timeindex;
    if (static_cast<std::size_t>(index) <= toggList.size())
        if (eng::SceneObject* cell = toggList[index - 1].Get()) {
            if (eng::Toggle* t = ToggleOf(cell)) t->SetIsOn(true);
            if (eng::Toggle* t = ToggleOf(cell->FindChild("Toggle"))) t->SetIsOn(false);
        }
    const Class_signIn* row = signIn::list().Find(index);
    if (!row) eng::LogError("UISignIn: no sign-in day " + std::to_string(index) + " in the table");
    // The lock map holds text, and "false" marks an item as no longer locked. "0" must not become
    // a key.
    if (row)
        for (const std::string* reward : {&row->reward1, &row->reward2, &row->reward3})
            if (*reward != "0") data.UnLock.Insert(*reward, "false");
    if (index == kDays) data.IsSignIn = false;
    data.currSignInTime = Utility::Interface.GetTime();
    PanelKit::SaveRecord();

    RemovePanel(UIPanelType::UISignIn);
    // A day the table lacks is still recorded and saved as claimed; there is just nothing to show.
    if (!row) return;
    LoadPanel(UIPanelType::UIShowReward);
    // The ids go through unfiltered, because SetImage itself reads "0" as a hidden second or third
    // frame.
    if (auto* popup = GetPanel<UIShowReward>(UIPanelType::UIShowReward))
        popup->SetImage(row->reward1, row->reward2, row->reward3);
}
