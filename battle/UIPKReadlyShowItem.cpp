/*
 * Turns one listed item into a toggle that either dresses the shared doll or asks for a rewarded
 * video. Setinit stores the item's data, Init finds the toggle and cover, and InitStartAddEvent
 * derives cover, badge and icon size before hooking up taps. A tap looks the unlock record up
 * again, so a grant made after the marks were drawn still counts. A worn pick leaves the cell
 * through the inherited statics strID and useRegionitem, where it waits to be logged.
 */
#include "battle/UIPKReadlyShowItem.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "battle/PKKit.h"
#include "core/AdGate.h"
#include "core/PanelKit.h"
#include "core/Tips.h"
#include "core/UIModel.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "tables/TextIds.h"

namespace {

constexpr float kIconSide = 170;
constexpr float kIconScale = 0.75f;

// States of items that come from other features: they never carry the ad badge.
constexpr std::array<std::string_view, 6> kNoBadgeStates = {"false",    "luckTrue", "dressTrue",
                                                             "signTrue", "suitTrue", "pkTrue"};

// Null means the item has no record, and a tap then wears it at once. "false" means unlocked; with
// any other text a tap asks for the video.
const std::string* LockState(const std::string& key) { return UIBase::playerData.UnLock.Find(key); }

}  // namespace

void UIPKReadlyShowItem::Deserialize(const eng::TemplateFields& fields) { ima = fields.ComponentRef<eng::Image>("ima"); }

void UIPKReadlyShowItem::Setinit(const SendInfo& info, double id) {
    selfType = info.type;
    stringName = info.name;
    getSprite = info.curSprite;
    // The cast drops any fraction, so 2.9 is stored as 2 and fails the "> 2" test for the cover.
    isInt = static_cast<int>(id);
}

void UIPKReadlyShowItem::Init() {
    self = gameObject().GetComponent<eng::Toggle>();
    bg = gameObject().FindChild("bg");
    if (!self || !bg) eng::LogWarning("UIPKReadlyShowItem: " + gameObject().Path() + " lacks its toggle or \"bg\"");
}

// The record lookup, the PKnameList search and Grant share this cut id; cutting it differently
// would leave stored unlocks unfound.
std::string UIPKReadlyShowItem::Key() const { return PKKit::CutName(stringName); }

eng::Image* UIPKReadlyShowItem::Badge() const {
    eng::SceneObject* ads = gameObject().FindChild("Ads");
    return ads ? ads->GetComponent<eng::Image>() : nullptr;
}

bool UIPKReadlyShowItem::BadgeShown() const {
    eng::Image* badge = Badge();
    return badge && badge->enabled();
}

void UIPKReadlyShowItem::InitStartAddEvent() {
    const std::string key = Key();
    const std::string* state = LockState(key);
    // Ownership needs an explicit "false" record. An item without a record is wearable but gets no
    // theme-suit mark.
    const bool owned = state && *state == "false";

    // The mark moves out of the cover, so it stays visible while the cover is hidden.
    if (owned && std::find(PKnameList.begin(), PKnameList.end(), key) != PKnameList.end())
        if (eng::SceneObject* cover = bg.Get())
            if (eng::SceneObject* mark = cover->FindChild("Image")) mark->SetParent(&gameObject(), true);

    if (eng::Image* icon = ima.Get()) {
        const eng::Vec2 size = icon->transform().RectSize();
        // Guards the divisions below. The longer side becomes 170 and the other keeps the ratio:
        // 340 x 170 turns into 170 x 85, which the 0.75 scale then shows as 127.5 x 63.75.
        if (size.x > 0 && size.y > 0) {
            const eng::Vec2 fitted = size.x > size.y ? eng::Vec2{kIconSide, size.y * kIconSide / size.x}
                                                     : eng::Vec2{size.x * kIconSide / size.y, kIconSide};
            icon->transform().SetSizeWithCurrentAnchors(fitted);
        }
        icon->transform().localScale = {kIconScale, kIconScale, 1};
    }

    if (eng::SceneObject* cover = bg.Get()) cover->SetActive(state && !owned && isInt > 2);

    if (eng::Image* badge = Badge()) {
        // Starts from "has a record" and is cleared by a listed state. "false" is in that list, so
        // owned items lose the badge too.
        bool shown = state != nullptr;
        for (std::string_view s : kNoBadgeStates)
            if (state && *state == s) shown = false;
        if (shown) eng::Log("UIPKReadlyShowItem: " + key + " is unlocked by video");
        badge->SetEnabled(shown);
    }

    eng::Ref<UIPKReadlyShowItem> ref(this);
    if (eng::Toggle* toggle = self.Get())
        toggle->onValueChanged.AddListener([ref](bool ison) {
            if (UIPKReadlyShowItem* cell = ref.Get()) cell->OnToggle(ison);
        });
}

void UIPKReadlyShowItem::RefrshUI() {}
void UIPKReadlyShowItem::InitActive() {}
void UIPKReadlyShowItem::UIDestroy() {}

void UIPKReadlyShowItem::OnToggle(bool ison) {
    PlayChange();
    if (!ison) return;
    const std::string key = Key();
    if (const std::string* state = LockState(key); state && *state != "false") {
        // Not worn yet: the next tap after the grant should put it on, not switch it off.
        if (eng::Toggle* toggle = self.Get()) toggle->SetIsOnWithoutNotify(false);
        RequestUnlock(key);
        return;
    }
    UIModel* doll = uimodel.Get();
    if (!doll || !getSprite) {
        eng::LogWarning("UIPKReadlyShowItem: no doll or worn picture for " + key);
        return;
    }
    doll->SetModel(selfType, getSprite, true);
    // The log gets the worn sprite's name, not the icon's id. The slot is shared by the cells, so
    // a second pick made before logging replaces the first.
    strID = getSprite->name;
    useRegionitem = true;
}

void UIPKReadlyShowItem::RequestUnlock(const std::string& key) {
    eng::Ref<UIPKReadlyShowItem> ref(this);
    // The callback holds its own copy of the key, since the cell and the caller's string may be
    // gone when it runs.
    if (!AdGate::Rewarded("ad_vsunlockpart_ready", "ad_vsunlockpart_play", [key, ref] { Grant(key, ref); }))
        Tips::Show(PanelKit::Text(kTextNoAds), 1.0f);
}

void UIPKReadlyShowItem::Grant(const std::string& key, const eng::Ref<UIPKReadlyShowItem>& cell) {
    // The record is written before the cell is looked at, because the unlock must hold with or
    // without it.
    playerData.UnLock.Insert(key, "false");
    if (UIPKReadlyShowItem* item = cell.Get(); item && !item->IsDestroying())
        if (eng::Image* badge = item->Badge()) badge->SetEnabled(false);
}
