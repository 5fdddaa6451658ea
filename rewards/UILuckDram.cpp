/*
 * Runs a prize wheel: a click draws the prize first, and the wheel then turns to match it. Spin
 * checks that a prize is left and calls GetReward, which takes a spin from the player record,
 * saves, and hands the sector's angle and the prize to OtherEvent. The prize is granted only when
 * the tween ends, in FinishSpin, which works without the panel. arrIndex is shared by the draw and
 * the angle lookup, so both have to see the same sectors. The count spinning_ keeps the button off
 * while a wheel turns.
 */
#include "rewards/UILuckDram.h"

#include <cmath>
#include <vector>

#include "core/AdGate.h"
#include "core/PanelKit.h"
#include "core/Tips.h"
#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rewards/RewardKit.h"
#include "rewards/UIShowReward.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"
#include "tables/spin.h"

namespace {

// Rolls run from 1 to 360 and the remaining sectors share them evenly in whole numbers. Seven
// sectors get 360 / 7 = 51 rolls each, 357 in all, so rolls 358 to 360 hit no sector and are drawn
// again.
constexpr int kRollSides = 360;

// Sectors in wheel order: item type, angle of its picture on the disc.
constexpr std::pair<int, int> kSectors[] = {{5, 0}, {4, 51}, {19, 105}, {7, 154}, {1, 209}, {6, 259}, {3, 306}};

// An id missing from the lock map is no prize, and neither is one in a locked state other than
// "luckTrue".
bool IsPrize(const std::string& id) {
    const std::string* state = UIBase::playerData.UnLock.Find(id);
    return state && *state == "luckTrue";
}

// A missing child or component is logged and gives an empty Ref, which is why users of these
// widgets test Get() first.
template <class T> eng::Ref<T> Child(eng::SceneObject& root, std::string_view path) {
    eng::SceneObject* o = root.FindChild(path);
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c) eng::LogWarning("UILuckDram: no \"" + std::string(path) + "\"");
    return eng::Ref<T>(c);
}

// Touches only the player record, so the reward for a video does not depend on the panel still
// being there.
void AddOneSpin() { UIBase::playerData.SpinCount += 1; }

}  // namespace

UILuckDram::UILuckDram() {
    // The name has to match the string Spin passes to Invoke.
    RegisterMethod("ButtonType", [this] { ButtonType(); });
}

void UILuckDram::Deserialize(const eng::TemplateFields& fields) {
    textTitle = fields.ComponentRef<eng::Text>("textTitle");
    close = fields.ComponentRef<eng::Button>("close");
    anagin = fields.ComponentRef<eng::Button>("anagin");
    item = fields.ObjectRef("item");
}

void UILuckDram::Init() {
    eng::SceneObject& root = gameObject();
    anaginText = Child<eng::Text>(root, "Button (2)/Text");
    timeOrCount = Child<eng::Text>(root, "coutortime");
    adsImage = Child<eng::Image>(root, "Button (2)/ads");
    adsTipsImage = Child<eng::Image>(root, "Button (2)/Image");
    // Refilled from the full table, so another Init brings back sectors dropped by earlier draws.
    arrIndex.Clear();
    for (const auto& [type, angle] : kSectors) arrIndex.Insert(type, angle);
    SetInit();
}

void UILuckDram::InitStartAddEvent() {
    eng::Ref<UILuckDram> ref(this);
    if (eng::Button* b = anagin.Get())
        b->onClick.AddListener([ref] {
            if (UILuckDram* panel = ref.Get()) panel->Spin();
        });
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([ref] {
            if (UILuckDram* panel = ref.Get()) panel->Close();
        });
}

void UILuckDram::RefrshUI() { SetTexts(); }
void UILuckDram::InitActive() { SetTexts(); }

void UILuckDram::SetTexts() {
    PanelKit::SetText(textTitle, kTextSpin);
    PanelKit::SetText(anaginText, kTextStart);
}

void UILuckDram::SetInit() {
    const int spins = playerData.SpinCount;
    if (eng::Text* t = timeOrCount.Get())
        t->text = spins > 0 ? PanelKit::Text(kTextRemain) + "：" + std::to_string(spins)
                            : GetScence();
    if (eng::Image* i = adsImage.Get()) i->gameObject().SetActive(spins <= 0);
    if (eng::Image* i = adsTipsImage.Get()) i->gameObject().SetActive(spins <= 0);
}

std::string UILuckDram::GetScence() const { return RewardKit::ClockText(playerData.SpinSeconds); }

int UILuckDram::GetTime() const { return Utility::Interface.GetTime(); }

bool UILuckDram::AnyPrizeLeft() {
    for (const auto& [id, row] : spin::list())
        if (IsPrize(row.resourceid)) return true;
    return false;
}

void UILuckDram::CloseForGood() {
    RemovePanel(UIPanelType::UILuckdraw);
    if (IMainScreen* screen = PanelAs<IMainScreen>(UIPanelType::UIMain)) screen->CloseLuck();
}

void UILuckDram::Spin() {
    if (!AnyPrizeLeft()) {
        CloseForGood();
        return;
    }
    // Has to come before GetReward, which turns the button back on when AdGate accepts the video;
    // placed after it, this line would undo that.
    if (eng::Button* b = anagin.Get()) b->interactable = false;
    PanelKit::PlayClick();
    GetReward();
    // Serves the paths that start no wheel. After a paid spin this call comes at 2 s, while the
    // wheel turns for 3 s, so ButtonType returns early and FinishSpin frees the button instead.
    Invoke("ButtonType", kButtonDelaySeconds);
}

void UILuckDram::ButtonType() {
    // A second spin started while the wheel turns could draw the prize the first is about
    // to grant: the button waits for the wheel.
    if (spinning_ > 0) return;
    if (eng::Button* b = anagin.Get()) b->interactable = true;
}

void UILuckDram::GetReward() {
    PlayerData& data = playerData;
    if (data.SpinCount <= 0) {
        BrenloSDK::BrenloApp::CustomEvent("SpinAd", "1");
        if (AdGate::Rewarded("ad_spin_ready", "ad_spin_play", AddOneSpin)) {
            if (eng::Button* b = anagin.Get()) b->interactable = true;
        } else {
            Tips::Show(PanelKit::Text(kTextNoAds), 1.0f);
        }
        return;
    }

    // The prize is drawn before the spin is paid for, so a draw that finds nothing (every
    // sector dropped) costs nothing.
    int roll = 0;
    std::string prize;
    // An empty result means a roll past the last sector, which is just redrawn, or a sector
    // without prizes, which GetDayReward has now dropped. The loop therefore ends with a prize or
    // with no sector left.
    while (prize.empty() && !arrIndex.empty()) {
        roll = Utility::Random(1, kRollSides + 1);
        prize = GetDayReward(roll);
    }
    if (prize.empty()) {
        eng::LogWarning("UILuckDram: no sector holds a prize; nothing spent");
        return;
    }

    data.luukDrawCount += 1;
    data.SpinCount -= 1;
    if (data.SpinCount <= 0) {
        SetInit();
        // Each value is set only when it holds nothing, so a countdown already under way is not
        // restarted.
        if (data.SpinSeconds == 0) data.SpinSeconds = kFreeSpinSeconds;
        if (data.SpinSaveTime <= 0) data.SpinSaveTime = GetTime() + kFreeSpinSeconds;
    }
    PanelKit::SaveRecord();
    // A draw that wins leaves arrIndex alone, so the roll still falls in the prize's sector here.
    // Dropping a sector in between would change the widths and could turn the wheel to the wrong
    // picture.
    OtherEvent(GetEulr(roll), prize);
}

// Adds up sector widths until the sum reaches the roll. With seven sectors the width is 51 and
// roll 120 lands in the third entry (51, 102, 153); with six left the width is 60 and the same
// roll lands in the second (60, 120).
std::string UILuckDram::GetDayReward(int index) {
    const int n = static_cast<int>(arrIndex.size());
    if (n == 0) return {};
    const int width = kRollSides / n;
    int sum = 0;
    std::optional<int> type;
    for (const auto& [key, angle] : arrIndex) {
        sum += width;
        if (sum >= index) {
            type = key;
            break;
        }
    }
    if (!type) return {};

    std::vector<std::string> prizes;
    for (const auto& [id, row] : spin::list())
        if (static_cast<int>(row.type) == *type && IsPrize(row.resourceid)) prizes.push_back(row.resourceid);
    if (prizes.empty()) {
        arrIndex.Erase(*type);
        if (arrIndex.empty()) RemovePanel(UIPanelType::UILuckdraw);
        return {};
    }
    return prizes[Utility::Random(0, static_cast<int>(prizes.size()))];
}

// Repeats the walk of GetDayReward; width, order and comparison have to stay the same in both.
int UILuckDram::GetEulr(int index) const {
    const int n = static_cast<int>(arrIndex.size());
    if (n == 0) return 0;
    const int width = kRollSides / n;
    int sum = 0;
    for (const auto& [key, angle] : arrIndex) {
        sum += width;
        if (sum >= index) return angle;
    }
    return 0;
}

void UILuckDram::OtherEvent(int indexEule, const std::string& nameReward) {
    // The upper bound is exclusive. With 6 turns and angle 105 the value ends at 105 + 2160 =
    // 2265, and the wheel, showing minus that, rests at -105.
    const int turns = Utility::Random(5, 8);
    eng::SceneObject* wheel = item.Get();
    // Start from the value that shows the wheel as it stands: the wheel shows minus the
    // value, so starting from its own angle would flip it before it turns.
    const float shown = wheel ? wheel->transform().localEulerZ : 0.0f;
    float start = std::fmod(-shown, 360.0f);
    // fmod keeps the sign of its first argument: a wheel at 90 gives -90, which becomes 270, and
    // minus 270 shows the same position. The start thus stays below the end, which is at least
    // 1800.
    if (start < 0) start += 360.0f;
    spinning_ += 1;
    eng::Ref<eng::SceneObject> wheelRef(wheel);
    eng::Ref<UILuckDram> self(this);
    // Not bound to the wheel: a wheel closed mid-spin still grants the prize it was paid for.
    eng::Tweens::Int(static_cast<int>(start), indexEule + turns * 360, kSpinSeconds,
                     [wheelRef](int value) {
                         if (eng::SceneObject* w = wheelRef.Get()) w->transform().localEulerZ = static_cast<float>(-value);
                     })
        .OnComplete([self, nameReward] { FinishSpin(self, nameReward); });
}

void UILuckDram::FinishSpin(const eng::Ref<UILuckDram>& panel, const std::string& prize) {
    if (UILuckDram* p = panel.Get()) {
        p->spinning_ -= 1;
        p->ButtonType();
    }
    // Must precede SetImage, whose suit check reads the lock map and would still count this prize
    // as locked. AnyPrizeLeft below relies on it too.
    if (std::string* state = playerData.UnLock.Find(prize)) *state = "false";
    LoadPanel(UIPanelType::UIShowReward);
    if (auto* popup = GetPanel<UIShowReward>(UIPanelType::UIShowReward)) popup->SetImage(prize, "0", "0");
    // Saved after SetImage, so a suit it marks complete goes into the same record.
    PanelKit::SaveRecord();
    if (!AnyPrizeLeft()) CloseForGood();
}

void UILuckDram::Close() {
    PanelKit::PlayClick();
    RemovePanel(UIPanelType::UILuckdraw);
    // The launch check made these hidden: closing the wheel leads on to them in turn.
    if (GetPanelObject(UIPanelType::UIDesire))
        ActivePanel(UIPanelType::UIDesire, true);
    else if (GetPanelObject(UIPanelType::UIWardrobe))
        ActivePanel(UIPanelType::UIWardrobe, true);
}
