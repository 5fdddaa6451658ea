/*
 * Runs the choice between four dress templates: a tap on a card records its index, and the two
 * action buttons carry that index to the doll or to the paint editor. Inside, templates count from
 * 0, while design files count from 1, so index 2 belongs to 3.png. Index 0 has no lock; a higher
 * index k is locked while playerData.diyLuck[k - 1] is 0. The presence of the design file decides
 * whether a template can be put on. InitActive has to run after Init, because the selection pass
 * in Init leaves the create button shown and InitActive hides it again.
 */
#include "dressing/UIDIY.h"

#include <array>

#include "core/AdGate.h"
#include "core/InformationManager.h"
#include "core/PanelKit.h"
#include "core/Tips.h"
#include "core/Utility.h"
#include "dressing/UIAttire.h"
#include "dressing/UIDIYDye.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/files/files.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"

namespace {

constexpr int kTemplates = 4;

// Where a saved design sits on its template button: the whole 1080x1920 design, scaled and
// moved so that its dress fills the card.
struct PreviewPlace {
    eng::Vec2 size;
    eng::Vec3 position;
};
// Row k serves template index k, so the third row (500x900 at -8, 79) places 3.png.
constexpr std::array<PreviewPlace, kTemplates> kPreview = {{{{550, 950}, {-4, 114, 0}},
                                                            {{560, 1030}, {7.5f, 97, 0}},
                                                            {{500, 900}, {-8, 79, 0}},
                                                            {{650, 1230}, {0, 87, 0}}}};


// Reads the texture without a null test, so the caller must drop a failed load first, as
// ShowPreviews does.
std::shared_ptr<eng::Sprite> WholeSprite(const std::shared_ptr<eng::Texture>& texture) {
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->texture = texture;
    sprite->w = texture->width;
    sprite->h = texture->height;
    sprite->sourceSize = {float(texture->width), float(texture->height)};
    return sprite;
}

// Returns nullptr both for a missing file and for one that will not decode. Only the second is
// logged, since a template without a saved design is an ordinary state.
std::shared_ptr<eng::Texture> ReadDesign(int n) {
    const std::string path = UIDIY::DesignPath(n);
    if (!eng::Files::IsFile(path)) return nullptr;
    std::shared_ptr<eng::Texture> texture = eng::Resources::DecodePng(Utility::Interface.getImageByte(path));
    if (!texture) eng::LogWarning("UIDIY: the design " + path + " is not a readable PNG");
    return texture;
}

// A nine-slice frame that reports `size` as its native size, so a card keeps its size when
// it takes the selected or normal look (the frame draws sliced at any size).
std::shared_ptr<eng::Sprite> SizedFrame(const std::shared_ptr<eng::Sprite>& frame, eng::Vec2 size) {
    if (!frame || size.x <= 0 || size.y <= 0) return frame;
    // The size goes onto a copy, so other holders of the same frame keep its own native size.
    auto sized = std::make_shared<eng::Sprite>(*frame);
    sized->sourceSize = size;
    sized->trimOffset = {0, 0};
    return sized;
}

}  // namespace

std::string UIDIY::DesignPath(int n) { return InformationManager::DIYPatg() + "/" + std::to_string(n) + ".png"; }

void UIDIY::DressDesign(int index) {
    if (index < 0 || index >= kTemplates) {
        eng::LogError("UIDIY: no DIY template " + std::to_string(index + 1) + " to dress");
        return;
    }
    LoadPanel(UIPanelType::UIAttire, UICanvas());
    if (auto* screen = GetPanel<UIAttire>(UIPanelType::UIAttire)) screen->DiySetImage(index);
}

void UIDIY::Deserialize(const eng::TemplateFields& fields) {
    titleName = fields.ComponentRef<eng::Text>("titleName");
    putOnName = fields.ComponentRef<eng::Text>("putOnName");
    makeName = fields.ComponentRef<eng::Text>("makeName");
    selectSprite = SizedFrame(fields.SpriteRef("selectSprite"), fields.Vector2("selectSize"));
    nomalSprite = SizedFrame(fields.SpriteRef("nomalSprite"), fields.Vector2("nomalSize"));
    close = fields.ComponentRef<eng::Button>("close");
    putOn = fields.ComponentRef<eng::Button>("putOn");
    make = fields.ComponentRef<eng::Button>("make");
    // A missing button still takes a slot: the position in this list is the template index, and
    // skipping a null would shift every later template by one.
    for (eng::SceneObject* o : fields.ObjectRefList("selectBrnList"))
        selectBrnList.emplace_back(o ? o->GetComponent<eng::Button>() : nullptr);
    for (eng::SceneObject* o : fields.ObjectRefList("arrLockDiy"))
        arrLockDiy.emplace_back(o ? o->GetComponent<eng::Image>() : nullptr);
}

void UIDIY::Init() {
    if (selectBrnList.size() != kTemplates || arrLockDiy.size() != kTemplates - 1)
        eng::LogWarning("UIDIY: " + gameObject().Path() + " binds " + std::to_string(selectBrnList.size()) +
                        " template buttons and " + std::to_string(arrLockDiy.size()) + " lock badges");
    // With nullptr no button matches, so the cards found take the normal look and refresh their
    // lock icon, while seletInt stays as it is.
    SelectEvent(nullptr);
    for (std::size_t k = 0; k < arrLockDiy.size() && k < playerData.diyLuck.size(); ++k)
        if (eng::Image* badge = arrLockDiy[k].Get()) badge->gameObject().SetActive(playerData.diyLuck[k] == 0);
}

void UIDIY::InitActive() {
    ShowPreviews();
    PanelKit::SetShown(putOn, false);
    PanelKit::SetShown(make, false);
}

void UIDIY::InitStartAddEvent() {
    ApplyLabels();
    // The handlers reach the chooser through this reference and do nothing once it is gone.
    eng::Ref<UIDIY> self(this);
    if (eng::Button* b = close.Get()) b->onClick.AddListener([] { RemovePanel(UIPanelType::UIDIY); });
    if (eng::Button* b = putOn.Get())
        b->onClick.AddListener([self] {
            if (UIDIY* chooser = self.Get()) chooser->OnPutOn();
        });
    if (eng::Button* b = make.Get())
        b->onClick.AddListener([self] {
            if (UIDIY* chooser = self.Get()) chooser->OnMake();
        });
    for (const eng::Ref<eng::Button>& ref : selectBrnList)
        if (eng::Button* b = ref.Get())
            b->onClick.AddListener([self, ref] {
                if (UIDIY* chooser = self.Get()) chooser->SelectEvent(ref.Get());
            });
}

void UIDIY::RefrshUI() { ApplyLabels(); }

void UIDIY::ApplyLabels() {
    PanelKit::SetText(titleName, kTextChooseOutfit);
    PanelKit::SetText(putOnName, kTextPutOn);
    PanelKit::SetText(makeName, kTextMake);
}

eng::Button* UIDIY::TemplateButton(int index) const {
    return index >= 0 && index < static_cast<int>(selectBrnList.size()) ? selectBrnList[std::size_t(index)].Get()
                                                                         : nullptr;
}

// Index 0 has no lock entry, hence the lower bound of 1: index 1 reads diyLuck[0] and index 3
// reads diyLuck[2]. The icon here is the card's own child, apart from the badges in arrLockDiy,
// which Init and Unlock switch.
void UIDIY::ShowLockIcon(int index) {
    eng::Button* b = TemplateButton(index);
    if (!b || index < 1) return;
    if (eng::SceneObject* icon = b->gameObject().GetChild(1))
        icon->SetActive(playerData.diyLuck[std::size_t(index - 1)] == 0);
}

// Goes over the cards in order, giving each its look, size and lock icon. The chosen card also
// records the selection and, if locked, asks for the video in the middle of the walk, so the two
// early returns below leave the later cards to someone else or untouched.
void UIDIY::SelectEvent(eng::Button* btn) {
    for (int a = 0; a < static_cast<int>(selectBrnList.size()) && a < kTemplates; ++a) {
        eng::Button* b = TemplateButton(a);
        if (!b) continue;
        eng::Image* look = b->gameObject().GetComponent<eng::Image>();
        if (look) look->sprite = b == btn ? selectSprite : nomalSprite;
        if (b == btn) {
            // Set before the video is requested, because Unlock compares seletInt with its own
            // index and may run while the request is still being made.
            seletInt = a;
            PanelKit::SetShown(putOn, eng::Files::IsFile(DesignPath(a + 1)));
            if (a >= 1 && playerData.diyLuck[std::size_t(a - 1)] == 0) {
                const int index = a;
                eng::Ref<UIDIY> self(this);
                const bool bought = playerData.isjl;
                // The two names count from the first locked template: index 1 asks with lockDIY0
                // and DIY0.
                if (!AdGate::Rewarded("lockDIY" + std::to_string(a - 1), "DIY" + std::to_string(a - 1),
                                      [index, self] { Unlock(index, self); })) {
                    Tips::Show(PanelKit::Text(kTextNoAds), 1.0f);
                    // Falls back to the free template. That one has no lock, so the nested call
                    // asks for no video and goes no deeper; it has already redone the cards, so
                    // the outer walk stops.
                    SelectEvent(TemplateButton(0));
                    return;
                }
                if (bought) return;  // the walk ends here: later buttons keep their look
            }
        }
        PanelKit::SetShown(make, true);
        // Must follow the sprite change: the native size comes from the frame just set, which
        // SizedFrame gave the card's size.
        if (look) look->SetNativeSize();
        ShowLockIcon(a);
    }
}

// Keyed by the template chosen when the video was asked for: a reward that arrives after the
// player picked another template still unlocks the one paid for, and is kept even when the
// chooser was closed meanwhile.
void UIDIY::Unlock(int index, const eng::Ref<UIDIY>& chooser) {
    // Keeps index - 1 within the lock entries; an index of 0 would wrap to a huge std::size_t.
    if (index < 1 || index >= kTemplates) return;
    BrenloSDK::BrenloApp::CustomEvent("DIY_unlockdress" + std::to_string(index + 1), "");
    playerData.diyLuck[std::size_t(index - 1)] = 1;
    UIDIY* panel = chooser.Get();
    // A chooser on its way out counts as closed: its widgets are left alone, but the unlock above
    // is still saved below.
    if (panel && panel->IsDestroying()) panel = nullptr;
    if (panel && std::size_t(index - 1) < panel->arrLockDiy.size())
        if (eng::Image* badge = panel->arrLockDiy[std::size_t(index - 1)].Get()) badge->gameObject().SetActive(false);
    PanelKit::SaveRecord();
    // The action buttons describe the current selection, so they change only if the player is
    // still on the unlocked template.
    if (panel && panel->seletInt == index) {
        PanelKit::SetShown(panel->putOn, eng::Files::IsFile(DesignPath(index + 1)));
        PanelKit::SetShown(panel->make, true);
    }
}

void UIDIY::ShowPreviews() {
    for (int a = 0; a < kTemplates; ++a) {
        eng::Button* b = TemplateButton(a);
        eng::SceneObject* preview = b ? b->gameObject().GetChild(0) : nullptr;
        eng::Image* image = preview ? preview->GetComponent<eng::Image>() : nullptr;
        if (!image) continue;
        std::shared_ptr<eng::Texture> design = ReadDesign(a + 1);
        // Without a readable design the card keeps the preview picture it already has.
        if (!design) continue;
        image->sprite = WholeSprite(design);
        preview->transform().SetSizeWithCurrentAnchors(kPreview[std::size_t(a)].size);
        preview->transform().SetLocalPosition(kPreview[std::size_t(a)].position);
    }
}

void UIDIY::OnMake() {
    if (seletInt == -1) return;
    // Copied before the panel is removed, which may destroy this object; nothing after that call
    // reads a member.
    const int index = seletInt;
    RemovePanel(UIPanelType::UIDIY);
    LoadPanel(UIPanelType::UIDIYDye, UICanvas());
    if (auto* editor = GetPanel<UIDIYDye>(UIPanelType::UIDIYDye)) editor->InitSetSprite(index);
}

void UIDIY::OnPutOn() {
    using BrenloSDK::BrenloApp;
    if (seletInt < 0) return;
    // The callback keeps this copy, so it dresses the template chosen at the tap, even if the
    // selection changes or the chooser goes away before it runs.
    const int index = seletInt;
    AdGate::Interstitial(
        this, "DIYputonInsert", "DIY_putonInsert_succeed",
        [index] {
            DressDesign(index);
            RemovePanel(UIPanelType::UIDIY);
        },
        {.fallbackWhenNone = true, .whenNone = [] { BrenloApp::CustomEvent("DIY_putonInsert_fail", ""); }});
}
