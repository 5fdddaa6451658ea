/*
 * Runs one button of the dress-up list, from its first-frame look to the tap that dresses or
 * undresses the doll. Setinit supplies slot, name, picture and code, and InitStartAddEvent then
 * derives the overlay, badge and initial selection from them and adds the listeners. A toggle
 * change ends in one of four ways: refused under the overlay, taken off, sent to a rewarded video,
 * or put on. The unlock table in the shared playerData decides between them, and Grant writes to
 * it once the video is earned.
 */
#include "dressing/UIAttireShowItem.h"

#include <array>
#include <string_view>

#include "core/AdGate.h"
#include "core/PanelKit.h"
#include "core/Tips.h"
#include "core/UIModel.h"
#include "dressing/UIPromptJump.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"

namespace {

constexpr float kIconSide = 170;
constexpr float kIconScale = 0.75f;

// The states of items that come from another feature: they carry the overlay, not the badge.
constexpr std::array<std::string_view, 6> kNoBadgeStates = {"false",    "luckTrue", "dressTrue",
                                                             "signTrue", "suitTrue", "pkTrue"};

// One row pairs the unlock code matched against isInt with a PanelKit text id and the kind handed
// to the prompt; code 5 gives text 21 and kind 3.
struct JumpTarget {
    int code;
    int text;
    int kind;
};
// Where a locked item of another feature is obtained: unlock code -> prompt text and kind.
constexpr std::array<JumpTarget, 5> kJumpTargets = {{{3, 19, 1}, {4, 20, 2}, {5, 21, 3}, {6, 51, 4}, {7, 22, 5}}};

// Null means the item has no lock entry and is free; "false" means unlocked, and other values
// count as locked.
const std::string* LockState(const std::string& key) { return UIBase::playerData.UnLock.Find(key); }

}  // namespace

// The base version is not called, so the screen fields this button inherits stay unset.
void UIAttireShowItem::Deserialize(const eng::TemplateFields& fields) {
    _ima = fields.ComponentRef<eng::Image>("_ima");
}

void UIAttireShowItem::Init() {
    self = gameObject().GetComponent<eng::Toggle>();
    bg = gameObject().FindChild("bg");
    if (!self || !bg) eng::LogWarning("UIAttireShowItem: " + gameObject().Path() + " lacks its toggle or \"bg\"");
}

void UIAttireShowItem::Setinit(const SendInfo& info, double id) {
    selfType = info.type;
    stringName = info.name;
    getSprite = info.curSprite;
    // The fraction is dropped, so 3.0 becomes code 3.
    isInt = static_cast<int>(id);
}

// "hat(Clone)" gives "hat"; without a "(" the search returns npos and substr keeps the whole name.
std::string UIAttireShowItem::Key() const { return stringName.substr(0, stringName.find('(')); }

bool UIAttireShowItem::OverlayShown() const {
    eng::SceneObject* overlay = bg.Get();
    return overlay && overlay->activeSelf();
}

eng::Image* UIAttireShowItem::Badge() const {
    eng::SceneObject* ads = gameObject().FindChild("Ads");
    return ads ? ads->GetComponent<eng::Image>() : nullptr;
}

bool UIAttireShowItem::BadgeShown() const {
    eng::Image* badge = Badge();
    return badge && badge->enabled();
}

void UIAttireShowItem::InitStartAddEvent() {
    if (eng::Image* icon = _ima.Get()) {
        const eng::Vec2 size = icon->transform().RectSize();
        // A zero side would end up as a divisor below, so such an icon keeps its size.
        if (size.x > 0 && size.y > 0) {
            // The longer side becomes 170 and the other follows in proportion: 200x100 becomes
            // 170x85, shown at 127.5x63.75 after the scale.
            const eng::Vec2 fitted = size.x > size.y ? eng::Vec2{kIconSide, size.y * kIconSide / size.x}
                                                     : eng::Vec2{size.x * kIconSide / size.y, kIconSide};
            icon->transform().SetSizeWithCurrentAnchors(fitted);
        }
        icon->transform().localScale = {kIconScale, kIconScale, 1};
    }

    // The listeners hold a weak handle, so a call after the button is gone does nothing.
    eng::Ref<UIAttireShowItem> ref(this);
    if (eng::SceneObject* overlay = bg.Get())
        if (auto* button = overlay->GetComponent<eng::Button>())
            button->onClick.AddListener([ref] {
                if (UIAttireShowItem* item = ref.Get()) item->OnOverlayTap();
            });

    const std::string key = Key();
    const std::string* state = LockState(key);
    // State "luckTrue" with code 3 shows the overlay and no badge; an entry outside kNoBadgeStates
    // with code 1 shows only the badge.
    if (eng::SceneObject* overlay = bg.Get()) overlay->SetActive(state && *state != "false" && isInt > 2);
    if (eng::Image* badge = Badge()) {
        bool shown = state != nullptr;
        for (std::string_view s : kNoBadgeStates)
            if (state && *state == s) shown = false;
        badge->SetEnabled(shown);
    }

    // The item the doll wears starts selected, so one tap takes it off.
    if (eng::Toggle* toggle = self.Get()) {
        UIModel* doll = uimodel.Get();
        eng::Image* layer = doll ? doll->Layer(selfType) : nullptr;
        // The null check keeps a button without a picture from matching a layer that has none
        // either.
        if (layer && getSprite && layer->gameObject().activeSelf() && layer->sprite == getSprite)
            toggle->SetIsOnWithoutNotify(true);
        toggle->onValueChanged.AddListener([ref](bool ison) {
            if (UIAttireShowItem* item = ref.Get()) item->OnToggle(ison);
        });
    }
}

// Empty overrides keep the button from running the screen's own versions of these steps.
void UIAttireShowItem::RefrshUI() {}
void UIAttireShowItem::InitActive() {}
void UIAttireShowItem::UIDestroy() {}

void UIAttireShowItem::OnOverlayTap() {
    PlayChange();
    for (const JumpTarget& target : kJumpTargets) {
        // A code outside the table falls through the loop, leaving only the sound.
        if (target.code != isInt) continue;
        LoadPanel(UIPanelType::UIPromptJump, UICanvas());
        // The prompt is fetched after LoadPanel because its text and kind are set on the opened
        // panel.
        if (auto* prompt = GetPanel<UIPromptJump>(UIPanelType::UIPromptJump))
            prompt->SetInit(PanelKit::Text(target.text), target.kind);
        return;
    }
}

void UIAttireShowItem::OnToggle(bool ison) {
    PlayChange();
    eng::Toggle* toggle = self.Get();
    if (OverlayShown()) {
        // Runs this handler once more with ison false, which stops here again.
        if (toggle) toggle->SetIsOn(false);
        return;
    }
    UIModel* doll = uimodel.Get();
    if (!ison) {
        if (doll) doll->SetModel(selfType, getSprite, false);
        return;
    }
    const std::string key = Key();
    // The state is read again on each tap, so an unlock granted since the first frame counts
    // without rebuilding the list.
    if (const std::string* state = LockState(key); state && *state != "false") {
        // The tapped item keeps its frame while it waits for the video; it alone has one.
        KeepOnlyThisSelected();
        RequestUnlock(key);
        return;
    }
    if (doll) doll->SetModel(selfType, getSprite, true);
    KeepOnlyThisSelected();
}

void UIAttireShowItem::RequestUnlock(const std::string& key) {
    using BrenloSDK::BrenloApp;
    BrenloApp::CustomEvent("part" + key, "1");
    eng::Ref<UIAttireShowItem> ref(this);
    if (!AdGate::Rewarded("ad_unlockpart_ready", "ad_unlockpart_play", [key, ref] { Grant(key, ref); }))
        Tips::Show(PanelKit::Text(kTextNoAds), 1.0f);
}

// Static, with the key passed by itself, because the unlock has to be recorded even when no button
// remains. It changes the lock entry and badge but does not dress the doll.
void UIAttireShowItem::Grant(const std::string& key, const eng::Ref<UIAttireShowItem>& item) {
    playerData.UnLock.Insert(key, "false");
    if (UIAttireShowItem* button = item.Get(); button && !button->IsDestroying())
        if (eng::Image* badge = button->Badge()) badge->SetEnabled(false);
    // Saving comes after the insert so that the record includes the new unlock.
    PanelKit::SaveRecord();
}

// One highlighted item per list; the others keep their worn state on the doll untouched.
void UIAttireShowItem::KeepOnlyThisSelected() {
    eng::SceneObject* list = gameObject().parent();
    if (!list) return;
    for (const auto& child : list->children()) {
        if (child.get() == &gameObject()) continue;
        auto* other = child->GetComponent<UIAttireShowItem>();
        eng::Toggle* toggle = other ? other->self.Get() : nullptr;
        // A notifying change would run the other button's OnToggle(false), which would take its
        // slot off the doll just after this item was put on.
        if (toggle && toggle->isOn()) toggle->SetIsOnWithoutNotify(false);
    }
}
