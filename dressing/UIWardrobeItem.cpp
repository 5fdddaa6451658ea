/*
 * Builds a closet card from a suit row and carries out its two actions. SetInfo stores the row,
 * loads the picture, adds one icon per piece and shows either the unlock or the dress-up button,
 * depending on the count in playerData.suitList. Unlocking jumps to another panel or plays a
 * rewarded video, whose reward reaches Grant; the last grant frees the pieces, saves and rebuilds
 * the closet's owned tab. Ad callbacks carry the suit id and look up the row again, since the card
 * can be gone by then.
 */
#include "dressing/UIWardrobeItem.h"

#include <array>
#include <memory>

#include "core/AdGate.h"
#include "core/GameManager.h"
#include "core/PanelKit.h"
#include "dressing/UIAttire.h"
#include "dressing/UIWardrobe.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "sdk/BrenloApp.h"
#include "tables/SlotTables.h"
#include "tables/TextIds.h"

namespace {

// Progress() writes the same 3 into its text, and kSuitComplete in UIWardrobe.cpp splits the tabs
// at it, so the three change together.
constexpr int kVideosPerSuit = 3;

// The piece columns of a suit row, in slot order 1..18 (Headdress .. Wing).
constexpr std::array<std::string Class_suit::*, 18> kPieces = {
    &Class_suit::sort,  &Class_suit::hairfront, &Class_suit::makeup, &Class_suit::brow,  &Class_suit::eye,
    &Class_suit::mouth, &Class_suit::neck,      &Class_suit::bag,    &Class_suit::coat,  &Class_suit::dress,
    &Class_suit::shirt, &Class_suit::kilt,      &Class_suit::shoe,   &Class_suit::trousers, &Class_suit::socks,
    &Class_suit::body,  &Class_suit::hairbehind, &Class_suit::wing};

// The jump of a suit won elsewhere, and its button label.
struct Route {
    double type;
    UIPanelType panel;
    int label;
};
// Type 1 has no entry on purpose: a null result from RouteOf is what lets OnUnlock go on to the
// video.
constexpr std::array<Route, 3> kRoutes = {{{2, UIPanelType::UIPK, 40},
                                           {3, UIPanelType::UIDesire, 15},
                                           {4, UIPanelType::UISignIn, 13}}};

const Route* RouteOf(double type) {
    for (const Route& r : kRoutes)
        if (r.type == type) return &r;
    return nullptr;
}


std::string Progress(int count) { return PanelKit::Text(kTextWatchAds) + "(" + std::to_string(count) + "/3)"; }

// Makes a sprite that covers the full texture, so its size and its source size are both the
// texture's. The sprite shares ownership of the texture.
std::shared_ptr<eng::Sprite> WholeSprite(const std::shared_ptr<eng::Texture>& texture, std::string name) {
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->name = std::move(name);
    sprite->texture = texture;
    sprite->w = texture->width;
    sprite->h = texture->height;
    sprite->sourceSize = {float(texture->width), float(texture->height)};
    return sprite;
}

void SetChildActive(eng::SceneObject* parent, const char* name, bool active) {
    if (eng::SceneObject* child = parent ? parent->FindChild(name) : nullptr) child->SetActive(active);
}

}  // namespace

void UIWardrobeItem::Deserialize(const eng::TemplateFields& fields) {
    itemObj = fields.ObjectRef("itemObj");
    content = fields.ObjectRef("content");
    unlock = fields.ComponentRef<eng::Button>("unlock");
    yijianhuanzhuang = fields.ComponentRef<eng::Button>("yijianhuanzhuang");
    yijianhuanzhuanText = fields.ComponentRef<eng::Text>("yijianhuanzhuanText");
}

void UIWardrobeItem::Init() {
    eng::SceneObject& root = gameObject();
    if (eng::SceneObject* o = root.FindChild("Text")) textInf = o->GetComponent<eng::Text>();
    if (eng::SceneObject* o = root.FindChild("showMan")) suitBG = o->GetComponent<eng::Image>();
}

void UIWardrobeItem::InitStartAddEvent() {
    ApplyTexts();
    eng::Ref<UIWardrobeItem> self(this);
    if (eng::Button* b = unlock.Get())
        b->onClick.AddListener([self] {
            if (UIWardrobeItem* card = self.Get()) card->OnUnlock();
        });
    if (eng::Button* b = yijianhuanzhuang.Get())
        b->onClick.AddListener([self] {
            if (UIWardrobeItem* card = self.Get()) card->OnDressUp();
        });
}

void UIWardrobeItem::RefrshUI() { ApplyTexts(); }

void UIWardrobeItem::ApplyTexts() {
    PanelKit::SetText(yijianhuanzhuanText, kTextDressUp);
    eng::Text* progress = textInf.Get();
    eng::SceneObject* button = unlock ? &unlock->gameObject() : nullptr;
    // A closet suit shows its count, for example "(2/3)" after the label, and 0 when suitList has
    // no entry. The other types lose the progress text and the video icon, and their button gets
    // the label of its route, if there is one.
    if (type == 1) {
        const std::int32_t* n = playerData.suitList.Find(id);
        if (progress) progress->text = Progress(n ? *n : 0);
        return;
    }
    if (progress) progress->text.clear();
    SetChildActive(button, "Image", false);
    if (const Route* route = RouteOf(type); route && button)
        if (eng::SceneObject* label = button->FindChild("Text"))
            if (auto* text = label->GetComponent<eng::Text>()) text->text = PanelKit::Text(route->label);
}

// Meant for a fresh clone: SetMessage appends icons and removes none, so a second call would add
// the pieces again.
void UIWardrobeItem::SetInfo(const Class_suit& suit) {
    suitInfo = suit;
    id = static_cast<int>(suit.ID);
    type = suit.type;

    const std::string picture = "suit/" + std::to_string(id);
    std::shared_ptr<eng::Texture> texture = eng::Resources::LoadTexture(picture);
    if (!texture) {
        eng::LogWarning("UIWardrobe: suit " + std::to_string(id) + " has no picture " + picture + "; not listed");
        eng::engine().Destroy(&gameObject());
        return;
    }
    if (eng::Image* image = suitBG.Get()) image->sprite = WholeSprite(texture, picture);

    for (std::size_t i = 0; i < kPieces.size(); ++i) {
        // Slot numbers start at 1 while kPieces starts at 0, so the first column, sort, takes the
        // atlas of slot 1. The order of kPieces therefore has to follow the slot order.
        std::shared_ptr<eng::SpriteAtlas>* icons = GameManager::AtlasByName(SlotName(int(i) + 1), true);
        SetMessage(suit.*kPieces[i], icons ? *icons : nullptr);
    }

    const std::int32_t* n = playerData.suitList.Find(id);
    // A suit without an entry in suitList counts as incomplete and gets the unlock button.
    const bool complete = n && *n >= kVideosPerSuit;
    if (eng::Button* b = unlock.Get()) b->gameObject().SetActive(!complete);
    if (eng::Button* b = yijianhuanzhuang.Get()) b->gameObject().SetActive(complete);
}

void UIWardrobeItem::SetMessage(const std::string& st, const std::shared_ptr<eng::SpriteAtlas>& atlas) {
    if (st == "0.0.0" || st == "0" || st.empty()) return;
    eng::SceneObject* prototype = itemObj.Get();
    eng::SceneObject* row = content.Get();
    if (!prototype || !row) return;
    eng::SceneObject* icon = eng::Templates::Clone(*prototype, row);
    if (!icon) return;
    icon->SetName(st);
    if (eng::SceneObject* child = icon->GetChild(0))
        if (auto* image = child->GetComponent<eng::Image>()) {
            // A missing atlas or icon leaves the image without a sprite and logs it; the piece
            // still takes its place in the row.
            image->sprite = atlas ? atlas->GetSprite(st) : nullptr;
            if (!image->sprite) eng::LogWarning("UIWardrobe: no icon for suit piece \"" + st + "\"");
        }
    icon->SetActive(true);
}

// "false" is the state of an owned piece here. Any state not in the list, including "false"
// itself, is left alone, so a repeated call changes nothing.
void UIWardrobeItem::SuitUnLuck(const std::string& st) {
    std::string* state = playerData.UnLock.Find(st);
    if (!state) return;
    if (*state == "true" || *state == "dressTrue" || *state == "signTrue" || *state == "suitTrue" ||
        *state == "pkTrue")
        *state = "false";
}

void UIWardrobeItem::OnUnlock() {
    using BrenloSDK::BrenloApp;
    if (const Route* route = RouteOf(type)) {
        LoadPanel(route->panel, UICanvas());
        return;
    }
    if (type != 1) return;
    // The id is copied out because the reward may arrive after this card was destroyed; the card
    // itself is reached only through the Ref.
    const int suitId = id;
    eng::Ref<UIWardrobeItem> self(this);
    // No video ready: the closet says nothing.
    AdGate::Rewarded("ad_closet_ready", "ad_closet_play", [suitId, self] { Grant(suitId, self); },
                     [] { BrenloApp::CustomEvent("ClosetAD", "1"); });
}

// The video was watched, so the step counts even when the closet was closed meanwhile.
void UIWardrobeItem::Grant(int suitId, const eng::Ref<UIWardrobeItem>& card) {
    // The count must already exist in suitList; a grant does not create one.
    const Class_suit* row = suit::list().Find(suitId);
    std::int32_t* count = playerData.suitList.Find(suitId);
    if (!row || !count) {
        eng::LogWarning("UIWardrobe: no suit " + std::to_string(suitId) + " to grant a video to");
        return;
    }
    // A grant queued twice for the last step must not run the completion twice.
    if (*count >= kVideosPerSuit) return;
    *count += 1;
    const int reached = *count;
    UIWardrobeItem* item = card.Get();
    // A card already on its way out is treated as absent, so its text is not touched.
    if (item && item->IsDestroying()) item = nullptr;
    if (item)
        if (eng::Text* t = item->textInf.Get()) t->text = Progress(reached);
    // Counts 1 and 2 are saved at once, so watched videos are kept; only the step to 3 goes on to
    // free the pieces.
    if (reached != kVideosPerSuit) {
        PanelKit::SaveRecord();
        return;
    }
    // The pieces are freed before the save, so the full count and the owned pieces are stored
    // together.
    for (auto piece : kPieces) SuitUnLuck(row->*piece);
    PanelKit::SaveRecord();
    // Rebuilding the list also clears the old cards, this one included if it is still in there.
    // Hence the check below before it is destroyed.
    if (auto* closet = GetPanel<UIWardrobe>(UIPanelType::UIWardrobe)) closet->ConteneInit2();
    if (item && !item->gameObject().IsDestroying()) eng::engine().Destroy(&item->gameObject());
}

void UIWardrobeItem::OnDressUp() {
    using BrenloSDK::BrenloApp;
    BrenloApp::CustomEvent("Closetauto", "1");
    const int suitId = id;
    // Holds nothing but the id, so it can run after the card is gone; the row and the screen are
    // looked up when it runs.
    auto dress = [suitId] {
        const Class_suit* row = suit::list().Find(suitId);
        auto* screen = GetPanel<UIAttire>(UIPanelType::UIAttire);
        if (row && screen) screen->OntEvent(*row);
        else eng::LogWarning("UIWardrobe: no dress-up screen to put suit " + std::to_string(suitId) + " on");
        RemovePanel(UIPanelType::UIWardrobe);
    };
    // Without a dress-up screen, one is loaded and dressed straight away, with no interstitial.
    // The ad is asked for only when the screen was already there.
    if (!GetPanel<UIAttire>(UIPanelType::UIAttire)) {
        LoadPanel(UIPanelType::UIAttire, UICanvas());
        dress();
        return;
    }
    AdGate::Interstitial(this, "int_closetauto_ready", "int_closetauto_play", dress);
}
