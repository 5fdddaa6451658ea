/*
 * Decides whether a material button is locked, picks it for the paint editor, or offers the
 * rewarded video that unlocks it. SetUIItem binds the button to its editor and sets the badge from
 * the item's table row and the player's unlock list. From then on a press goes by the badge alone:
 * an open item goes straight to Pick, a locked one through AdGate to Unlock, which records it
 * first and picks it afterwards. The object's name carries the item number, so it has to be set
 * before SetUIItem runs.
 */
#include "dressing/UIDIYDyeItem.h"

#include <algorithm>
#include <string>

#include "core/AdGate.h"
#include "core/PanelKit.h"
#include "core/Tips.h"
#include "core/UIBase.h"
#include "dressing/UIDIYDye.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"
#include "tables/brush.h"
#include "tables/picture.h"
#include "tables/purecolor.h"

namespace {

constexpr double kLockedType = 2;

// The row's Type of item `number` of a material; 0 when the table lacks it.
double RowType(DIYType type, int number) {
    // A missing row gives 0, which differs from kLockedType, so an item without a row counts as
    // free.
    switch (type) {
        case DIYType::purity:
            if (const Class_purecolor* row = purecolor::list().Find(number)) return row->Type;
            return 0;
        case DIYType::vein:
            if (const Class_brush* row = brush::list().Find(number)) return row->Type;
            return 0;
        case DIYType::decorate:
            if (const Class_picture* row = picture::list().Find(number)) return row->Type;
            return 0;
        case DIYType::Null: return 0;
    }
    return 0;
}

const char* KeyOf(DIYType type) {
    switch (type) {
        case DIYType::purity: return "purity";
        case DIYType::vein: return "vein";
        case DIYType::decorate: return "decorate";
        case DIYType::Null: break;
    }
    return "";
}

const char* UnlockEventOf(DIYType type) {
    switch (type) {
        case DIYType::purity: return "DIY_unlockpaintbrush";
        case DIYType::vein: return "DIY_unlockbrush";
        case DIYType::decorate: return "DIY_unlockpicture";
        case DIYType::Null: break;
    }
    return "";
}

bool Contains(const std::vector<int>& list, int number) {
    return std::find(list.begin(), list.end(), number) != list.end();
}

}  // namespace

// Each list holds the numbers already unlocked. The pointer leads into the shared player record,
// so a push_back through it changes the data that is saved.
std::vector<int>* UIDIYDyeItem::LockList(DIYType type) {
    PlayerData& data = UIBase::playerData;
    switch (type) {
        case DIYType::purity: return &data.purecolorLock;
        case DIYType::vein: return &data.veinLock;
        case DIYType::decorate: return &data.pictureLock;
        case DIYType::Null: break;
    }
    return nullptr;
}

void UIDIYDyeItem::Awake() {
    eng::Ref<UIDIYDyeItem> self(this);
    if (auto* button = gameObject().GetComponent<eng::Button>())
        button->onClick.AddListener([self] {
            if (UIDIYDyeItem* item = self.Get()) item->OnPress();
        });
}

int UIDIYDyeItem::Number() const {
    return PanelKit::ParseInt(gameObject().name()).value_or(0);
}

bool UIDIYDyeItem::Locked() const {
    // The badge is the lock state itself; a button without a child 2 reads as unlocked.
    eng::SceneObject* badge = gameObject().GetChild(2);
    return badge && badge->activeSelf();
}

void UIDIYDyeItem::SetUIItem(UIDIYDye& tf, DIYType type) {
    uidiydye = &tf;
    parent = &tf.gameObject();
    diyType = type;
    const int number = Number();
    const std::vector<int>* unlocked = LockList(type);
    // A colour of Type 2 and number 7 is locked while purecolorLock lacks 7; with Type 1 it is
    // free whatever the list holds.
    const bool locked = RowType(type, number) == kLockedType && unlocked && !Contains(*unlocked, number);
    if (eng::SceneObject* badge = gameObject().GetChild(2)) badge->SetActive(locked);
}

void UIDIYDyeItem::Pick() {
    UIDIYDye* editor = uidiydye.Get();
    if (!editor || editor->IsDestroying()) return;
    // ReceivedMsg works on the selected item, so the selection has to change first.
    editor->ChangeItem(&gameObject());
    editor->ReceivedMsg(diyType);
}

void UIDIYDyeItem::OnPress() {
    if (!Locked()) {
        Pick();
        return;
    }
    // Copied now because the button may be gone when the video ends; Unlock needs only these two
    // to record the item.
    const DIYType type = diyType;
    const int number = Number();
    eng::Ref<UIDIYDyeItem> self(this);
    // One placement key both asks and shows.
    const std::string key = KeyOf(type);
    if (!AdGate::Rewarded(key, key, [type, number, self] { Unlock(type, number, self); }))
        Tips::Show(PanelKit::Text(kTextNoAds), 1.0f);
}

// The video was watched: the unlock is kept even when the editor was closed meanwhile, and
// a second grant of the same item adds nothing.
void UIDIYDyeItem::Unlock(DIYType type, int number, const eng::Ref<UIDIYDyeItem>& item) {
    std::vector<int>* unlocked = LockList(type);
    if (!unlocked || number <= 0) return;
    if (!Contains(*unlocked, number)) {
        // Sent before the push, hence the + 1: with three items in the list, the next unlock
        // reports 4.
        BrenloSDK::BrenloApp::CustomEvent(UnlockEventOf(type), std::to_string(unlocked->size() + 1));
        unlocked->push_back(number);
        PanelKit::SaveRecord();
    }
    UIDIYDyeItem* button = item.Get();
    if (!button || button->IsDestroying() || button->gameObject().IsDestroying()) return;
    if (eng::SceneObject* badge = button->gameObject().GetChild(2)) badge->SetActive(false);
    button->Pick();
}
