/*
 * Runs the wishing panel: spending wishes on random locked pieces, earning one by video, and
 * turning a carousel by dragging. Wish takes one from the count, has Randomdesir move a piece from
 * the pool currdic into the player record, and starts the wait when the count reaches zero. The
 * pool is filled once in InitStartAddEvent and only shrinks afterwards, and an empty pool closes
 * the panel. SetInit shows either the count or the countdown, both read from the shared player
 * record. Drag events move the items through their UIDesureShowItem, and Update puts them back in
 * drawing order by depth.
 */
#include "rewards/UIDesire.h"

#include <algorithm>
#include <utility>

#include "core/AdGate.h"
#include "core/PanelKit.h"
#include "core/Tips.h"
#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rewards/RewardKit.h"
#include "rewards/UIDesureShowItem.h"
#include "rewards/UIShowReward.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"
#include "tables/wish.h"

namespace {

using BrenloSDK::BrenloApp;

constexpr int kDragEventsPerStep = 4;
// One day: 24 * 60 * 60 seconds. Wish uses it only when no wait is pending.
constexpr int kFreeWishSeconds = 86400;


}  // namespace

UIDesire::UIDesire() {
}

void UIDesire::Deserialize(const eng::TemplateFields& fields) {
    ima = fields.ComponentRef<eng::Image>("ima");
    spriteList.clear();
    for (eng::SceneObject* o : fields.ObjectRefList("spriteList")) spriteList.emplace_back(o);
    clickBtn = fields.ComponentRef<eng::Button>("clickBtn");
    AdsBtn = fields.ComponentRef<eng::Button>("AdsBtn");
    OpenWishWardUI = fields.ComponentRef<eng::Button>("OpenWishWardUI");
    toback = fields.ComponentRef<eng::Button>("toback");
    time = fields.ComponentRef<eng::Text>("time");
    title = fields.ComponentRef<eng::Text>("title");
    wishText = fields.ComponentRef<eng::Text>("wishText");
    adsWishText = fields.ComponentRef<eng::Text>("adsWishText");
    obj = fields.ObjectRef("obj");
}

void UIDesire::Init() {
    // The ring only works when every item starts exactly on its slot, so the slot is also
    // written to the item's position rather than trusted from the art.
    for (std::size_t i = 0; i < spriteList.size() && i < newList.size(); ++i) {
        eng::SceneObject* item = spriteList[i].Get();
        auto* show = item ? item->GetComponent<UIDesureShowItem>() : nullptr;
        if (!show) {
            eng::LogWarning("UIDesire: carousel item " + std::to_string(i) + " is missing");
            continue;
        }
        show->SetTargetPos(newList[i]);
        item->transform().SetLocalPosition(newList[i]);
        // The size follows the slot's depth from the start, so the items look right before the
        // first drag. Depth must not be scaled, hence the 1 for z.
        const float s = UIDesureShowItem::ScaleAtDepth(newList[i].z);
        item->transform().localScale = {s, s, 1};
    }
    ReorderByDepth();
}

void UIDesire::InitStartAddEvent() {
    eng::Ref<UIDesire> ref(this);
    if (eng::Image* surface = ima.Get()) {
        eng::SceneObject& o = surface->gameObject();
        eng::EventTrigger* trigger = o.GetComponent<eng::EventTrigger>();
        if (!trigger) trigger = o.AddComponent<eng::EventTrigger>();
        AddDragEvent(*trigger, [ref](eng::PointerEventData* d) {
            if (UIDesire* p = ref.Get()) p->OnDrag(d);
        });
        AddPointerUpEvent(*trigger, [ref](eng::PointerEventData* d) {
            if (UIDesire* p = ref.Get()) p->OnPointUp(d);
        });
        // The release only reaches the object that took the press, so the surface takes it.
        AddDownEvent(*trigger, [ref](eng::PointerEventData* d) {
            if (UIDesire* p = ref.Get()) p->OnPointUp(d);
        });
    }
    // Each listener holds a Ref and a member function, so a tap after the panel is gone does
    // nothing, and a button missing from the template is skipped.
    auto wire = [ref](const eng::Ref<eng::Button>& button, void (UIDesire::*action)()) {
        if (eng::Button* b = button.Get())
            b->onClick.AddListener([ref, action] {
                if (UIDesire* p = ref.Get()) (p->*action)();
            });
    };
    wire(clickBtn, &UIDesire::Wish);
    wire(AdsBtn, &UIDesire::WishForVideo);
    wire(OpenWishWardUI, &UIDesire::ShowSuits);
    wire(toback, &UIDesire::Close);

    PanelKit::SetShown(AdsBtn, playerData.WishCount <= 0);
    // Taken once per panel; from here on Randomdesir removes each piece it grants, which keeps one
    // piece from being drawn twice.
    currdic = LockedWishParts();
}

void UIDesire::RefrshUI() { SetTexts(); }
void UIDesire::InitActive() {
    SetTexts();
    SetInit();  // the counts may have changed while the panel was hidden
}

void UIDesire::SetTexts() {
    PanelKit::SetText(title, kTextWishing);
    PanelKit::SetText(wishText, kTextDraw);
    PanelKit::SetText(adsWishText, kTextDraw);
    // With no wish left the line is not touched here, because it then belongs to the countdown
    // that SetInit writes.
    if (playerData.WishCount > 0) ShowCount();
}

void UIDesire::ShowCount() {
    PanelKit::SetText(time, PanelKit::Text(kTextRemain) + ": " + std::to_string(playerData.WishCount));
}

void UIDesire::SetInit() {
    // The ticker may hand out the free wish while the panel is open: the video button then
    // goes, as it is only offered while no wish is left.
    PanelKit::SetShown(AdsBtn, playerData.WishCount <= 0);
    if (playerData.WishCount > 0)
        ShowCount();
    else if (eng::Text* t = time.Get())
        t->text = GetScence();
}

std::string UIDesire::GetScence() { return RewardKit::ClockText(playerData.WishPauseTime); }

int UIDesire::GetTime() { return Utility::Interface.GetTime(); }

// A part is locked when the record has an entry for it with a value other than "false". "false"
// marks an owned part, as Randomdesir writes it, and a part without an entry is left out.
std::vector<std::string> UIDesire::LockedWishParts() {
    std::vector<std::string> parts;
    for (const auto& [id, row] : wish::list()) {
        const std::string* state = playerData.UnLock.Find(row.part);
        if (state && *state != "false") parts.push_back(row.part);
    }
    return parts;
}

void UIDesire::Wish() {
    // An empty pool closes the panel before any wish is counted or spent.
    if (currdic.empty()) {
        RemovePanel(UIPanelType::UIDesire);
        return;
    }
    PanelKit::PlayClick();
    PlayerData& data = playerData;
    if (data.WishCount <= 0) return;
    data.wishallCount += 1;
    data.WishCount -= 1;
    Randomdesir();
    if (data.WishCount <= 0) {
        PanelKit::SetShown(AdsBtn, true);
        // A wait that is already running goes on instead of starting over: with 3600 seconds left,
        // spending a video wish sets the end to now + 3600, not now + 86400. The full day applies
        // only when nothing is pending.
        if (data.WishPauseTime == 0) data.WishPauseTime = kFreeWishSeconds;
        data.WishSaveTime = GetTime() + data.WishPauseTime;
    }
    // After the last wish this shows zero; the next SetInit replaces it with the countdown.
    ShowCount();
    PanelKit::SaveRecord();
    if (currdic.empty()) {
        RemovePanel(UIPanelType::UIDesire);
        if (IMainScreen* screen = PanelAs<IMainScreen>(UIPanelType::UIMain)) screen->CloseWish();
    }
}

void UIDesire::Randomdesir() {
    if (currdic.empty()) return;
    const auto pick = static_cast<std::size_t>(Utility::Random(0, static_cast<int>(currdic.size())));
    // A copy, not a reference: the erase below shifts the pool, and the name is needed until then.
    // The index must stay below the pool's size, which is why an empty pool returns first.
    const std::string piece = currdic[pick];
    playerData.UnLock.Insert(piece, "false");
    // The pop-up is loaded before it is looked up and given the piece. The record is changed
    // earlier, so the piece is owned even if the pop-up does not appear.
    LoadPanel(UIPanelType::UIShowReward);
    if (auto* reward = GetPanel<UIShowReward>(UIPanelType::UIShowReward)) reward->SetImage(piece, "0", "0");
    currdic.erase(currdic.begin() + static_cast<std::ptrdiff_t>(pick));
    PanelKit::SaveRecord();
}

void UIDesire::WishForVideo() {
    BrenloApp::CustomEvent("Wishingfree", "1");
    PanelKit::PlayClick();
    eng::Ref<UIDesire> ref(this);
    // A false result means no video could be offered, and the player gets a short tip instead of a
    // wish.
    if (!AdGate::Rewarded("ad_wishing_ready", "ad_wishing_play", [ref] { GrantVideoWish(ref); }))
        Tips::Show(PanelKit::Text(kTextNoAds), 1.0f);
}

void UIDesire::GrantVideoWish(const eng::Ref<UIDesire>& panel) {
    // The wish is counted before the panel is checked, so a video that ends after the panel closed
    // still pays out. Only the button and the count text need the panel.
    playerData.WishCount += 1;
    UIDesire* p = panel.Get();
    if (!p || p->IsDestroying()) return;
    PanelKit::SetShown(p->AdsBtn, false);
    p->ShowCount();
}

void UIDesire::OnDrag(eng::PointerEventData* eventData) {
    if (!eventData) return;
    currx = eventData->pointerCurrentRaycast.worldPosition.x;
    if (currx == lastx && lastx == 0) {
        lastx = currx;
        return;
    }
    // Only every fourth counted event turns the ring, and its direction comes from that event
    // against the one before it. With x at 1, 2, 3 and 4 the fourth compares 4 with 3 and moves
    // each item one slot forward; equal positions move nothing but still reset the count.
    intCount += 1;
    if (intCount >= kDragEventsPerStep) {
        intCount = 0;
        const bool forward = currx > lastx;
        const bool backward = currx < lastx;
        for (const eng::Ref<eng::SceneObject>& item : spriteList) {
            auto* show = item.Get() ? item->GetComponent<UIDesureShowItem>() : nullptr;
            if (!show) continue;
            if (forward) show->Positivedirection();
            if (backward) show->Negativedirection();
        }
    }
    lastx = currx;
}

// Runs on the press as well as the release, so a drag never inherits events from the one before:
// three events and a release turn nothing, and the next drag counts from zero.
void UIDesire::OnPointUp(eng::PointerEventData*) {
    currx = 0;
    lastx = 0;
    intCount = 0;
}

void UIDesire::Close() {
    PanelKit::PlayClick();
    RemovePanel(UIPanelType::UIDesire);
    ActivePanel(UIPanelType::UIWardrobe, true);
}

void UIDesire::ShowSuits() {
    PanelKit::PlayClick();
    RemovePanel(UIPanelType::UIDesire);
    LoadPanel(UIPanelType::UIDesireSuit);
}

void UIDesire::Update() { ReorderByDepth(); }

void UIDesire::ReorderByDepth() {
    // Items further back are drawn first, so the front item covers the others.
    std::vector<eng::SceneObject*> items;
    for (const eng::Ref<eng::SceneObject>& item : spriteList)
        if (eng::SceneObject* o = item.Get()) items.push_back(o);
    auto deeper = [](eng::SceneObject* a, eng::SceneObject* b) {
        return a->transform().localPosition().z < b->transform().localPosition().z;
    };
    auto bySibling = [](eng::SceneObject* a, eng::SceneObject* b) { return a->SiblingIndex() < b->SiblingIndex(); };
    // Sorting by the present drawing order first lets the check below see whether anything
    // changed, so most frames can end without touching the scene. It also makes the stable sort
    // keep items of equal depth in their order, so the two at -5 do not swap back and forth.
    std::sort(items.begin(), items.end(), bySibling);
    if (std::is_sorted(items.begin(), items.end(), deeper)) return;
    std::stable_sort(items.begin(), items.end(), deeper);
    // Moving each item to the end in turn leaves them in sorted order: depths 0, -10, -5, -5
    // become -10, -5, -5, 0, with 0 drawn last and in front.
    for (eng::SceneObject* o : items) o->SetAsLastSibling();
}
