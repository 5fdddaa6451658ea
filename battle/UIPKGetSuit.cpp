/*
 * Runs the paid draw of the theme suit's locked pieces. SetInfo must come first, because
 * InitStartAddEvent ends in BornItem, which lays out the cells from strNameList. A tap on draw
 * goes through the rewarded video to DragAdsCallBack, which unlocks a piece, saves and opens the
 * reward pop-up; the pop-up's closing comes back through CallBack. isClose carries the news that
 * the suit is complete from the draw to that call.
 */
#include "battle/UIPKGetSuit.h"

#include <algorithm>

#include "battle/PKKit.h"
#include "battle/PKRewardHook.h"
#include "core/AdGate.h"
#include "core/PanelKit.h"
#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "sdk/BrenloApp.h"
#include "tables/PK.h"
#include "tables/SlotTables.h"
#include "tables/TextIds.h"

namespace {

using BrenloSDK::BrenloApp;

// Accepts a null cell and gives null for a missing child or image, so callers need just one check.
eng::Image* ChildImage(eng::SceneObject* cell, const char* name) {
    eng::SceneObject* o = cell ? cell->FindChild(name) : nullptr;
    return o ? o->GetComponent<eng::Image>() : nullptr;
}

// Wraps a loose texture as a sprite of its full size, for pictures that come from no atlas. The
// texture must not be null, as its size is read at once.
std::shared_ptr<eng::Sprite> WholeSprite(const std::shared_ptr<eng::Texture>& texture, const std::string& name) {
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->name = name;
    sprite->texture = texture;
    sprite->w = texture->width;
    sprite->h = texture->height;
    sprite->sourceSize = {float(texture->width), float(texture->height)};
    return sprite;
}

}  // namespace

UIPKGetSuit::UIPKGetSuit() {
}

void UIPKGetSuit::Deserialize(const eng::TemplateFields& fields) {
    close = fields.ComponentRef<eng::Button>("close");
    nothanks = fields.ComponentRef<eng::Button>("nothanks");
    dragnow = fields.ComponentRef<eng::Button>("dragnow");
    title = fields.ComponentRef<eng::Text>("title");
    nothankstext = fields.ComponentRef<eng::Text>("nothankstext");
    drawnowText = fields.ComponentRef<eng::Text>("drawnowText");
    imgList.clear();
    for (eng::SceneObject* cell : fields.ObjectRefList("imgList")) imgList.emplace_back(cell);
    showimage = fields.ComponentRef<eng::Image>("showimage");
}

// The row is copied, so the panel does not depend on the table afterwards. Pieces are appended
// rather than replaced: a second call would add to the first suit's list.
void UIPKGetSuit::SetInfo(const Class_PK& classPk) {
    const Class_suit* row = suit::list().Find(classPk.suit);
    if (!row) {
        eng::LogWarning("UIPKGetSuit: theme " + std::to_string(static_cast<int>(classPk.ID)) + " names no suit");
        return;
    }
    thisShowSuit = *row;
    std::vector<std::string> pieces = PKKit::SuitPieces(*row);
    strNameList.insert(strNameList.end(), pieces.begin(), pieces.end());
}

void UIPKGetSuit::InitActive() { RefrshUI(); }

void UIPKGetSuit::RefrshUI() {
    PanelKit::SetText(title, kTextThemeSuits);
    PanelKit::SetText(nothankstext, kTextNoThanks);
    PanelKit::SetText(drawnowText, kTextDraw);
}

void UIPKGetSuit::InitStartAddEvent() {
    eng::Ref<UIPKGetSuit> self(this);
    for (const eng::Ref<eng::Button>& b : {close, nothanks})
        if (eng::Button* button = b.Get())
            button->onClick.AddListener([self] {
                PanelKit::PlayClick();
                if (UIPKGetSuit* panel = self.Get()) panel->ToPreparation();
            });
    if (eng::Button* b = dragnow.Get())
        b->onClick.AddListener([self] {
            if (UIPKGetSuit* panel = self.Get()) panel->Draw();
        });
    BornItem();
}

// Fills cells from the front; pieces that are not real take no cell. With six pieces, one of them
// not real, and eight cells, cells 0 to 4 are filled and 5 to 7 are hidden.
void UIPKGetSuit::BornItem() {
    std::size_t next = 0;
    for (const std::string& piece : strNameList) {
        if (!PKKit::IsRealPiece(piece)) continue;
        if (next >= imgList.size()) {
            eng::LogWarning("UIPKGetSuit: more pieces than cells; \"" + piece + "\" not shown");
            break;
        }
        eng::SceneObject* cell = imgList[next++].Get();
        if (eng::Image* icon = ChildImage(cell, "Image")) {
            const std::optional<int> slot = SlotOfItemId(piece);
            if (slot) atlas = Utility::SetAtlas(*slot);
            // A piece with no slot, atlas or sprite gets a null sprite, and the image is then
            // disabled while its cell stays visible.
            icon->sprite = slot && atlas ? atlas->GetSprite(piece) : nullptr;
            icon->SetEnabled(icon->sprite != nullptr);
            if (!icon->sprite) eng::LogWarning("UIPKGetSuit: no icon for piece \"" + piece + "\"");
        }
        // The record stores "false" for a piece that is no longer locked, so only that text sets
        // the tick; a missing entry counts as not owned.
        const std::string* state = playerData.UnLock.Find(piece);
        PanelKit::SetChildActive(cell, "gou", state && *state == "false");
    }
    for (std::size_t k = next; k < imgList.size(); ++k)
        if (eng::SceneObject* cell = imgList[k].Get()) cell->SetActive(false);

    if (eng::Image* picture = showimage.Get()) {
        const std::string path = "suit/" + std::to_string(static_cast<int>(thisShowSuit.ID));
        if (std::shared_ptr<eng::Texture> texture = eng::Resources::LoadTexture(path))
            picture->sprite = WholeSprite(texture, path);
        else
            eng::LogWarning("UIPKGetSuit: no suit picture " + path);
    }
    PanelKit::SaveRecord();
}

void UIPKGetSuit::Draw() {
    BrenloApp::CustomEvent("VSsuitAD", "1");
    PanelKit::PlayClick();
    eng::Log("UIPKGetSuit: draw tapped");
    eng::Ref<UIPKGetSuit> self(this);
    // The video can outlast the panel, so the reward goes through the Ref and does nothing once
    // the panel is gone.
    auto draw = [self] {
        if (UIPKGetSuit* panel = self.Get()) panel->DragAdsCallBack();
    };
    // No video ready: nothing happens, and nothing says so.
    AdGate::Rewarded("ad_vsdraw_ready", "ad_vsdraw_play", draw);
}

void UIPKGetSuit::DragAdsCallBack() {
    // Cleared first, so that closing a pop-up after a draw that did not finish the suit keeps this
    // panel open.
    isClose = false;
    std::vector<std::string> locked;
    // The locked pieces are collected afresh on each draw from the current record, so a piece
    // unlocked meanwhile cannot be drawn again.
    for (const std::string& piece : strNameList)
        if (PKKit::IsRealPiece(piece) && PanelKit::StillLocked(piece)) locked.push_back(piece);
    if (locked.empty()) return;
    const std::string drawn = locked[static_cast<std::size_t>(Utility::Random(0, static_cast<int>(locked.size())))];

    for (const eng::Ref<eng::SceneObject>& ref : imgList) {
        eng::Image* icon = ChildImage(ref.Get(), "Image");
        // The cell is found by its icon's name, so a piece whose icon was missing is unlocked
        // without a tick appearing.
        if (icon && icon->sprite && PKKit::BareId(icon->sprite->name) == drawn) {
            PanelKit::SetChildActive(ref.Get(), "gou", true);
            break;
        }
    }
    playerData.UnLock[drawn] = "false";
    // drawn was taken from strNameList, so find cannot reach the end and the erase is valid.
    strNameList.erase(std::find(strNameList.begin(), strNameList.end(), drawn));
    // Saved at once: the piece was paid for with a video.
    PanelKit::SaveRecord();
    // locked was counted before this draw, so a size of 1 means nothing is left now. With three
    // locked pieces the sizes are 3, 2 and 1, and the third draw sets isClose.
    if (locked.size() == 1) {
        eng::Log("UIPKGetSuit: the theme suit is complete");
        isClose = true;
    }
    // Comes last because closing the pop-up leads to CallBack, which reads isClose.
    PKRewardHook::Show(drawn);
}

void UIPKGetSuit::CallBack() {
    if (isClose) ToPreparation();
}

void UIPKGetSuit::ToPreparation() {
    RemovePanel(UIPanelType::UIPKGetSuit);
    LoadPanel(UIPanelType::UIPKReadly);
}
