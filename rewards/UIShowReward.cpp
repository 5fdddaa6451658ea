/*
 * Displays a won reward, either up to three items or an amount of honour points, and marks suits
 * that have become complete. The item form of SetImage draws the icons and passes each shown id
 * through TestSuitOf to PanduanSuit, which reads the lock map. Callers therefore have to unlock
 * the items before showing them. It does not save the record, so the caller has to do that
 * afterwards. Claim closes the pop-up and lets an open suit draw carry on.
 */
#include "rewards/UIShowReward.h"

#include <cmath>

#include "core/PanelCalls.h"
#include "core/PanelKit.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rewards/RewardKit.h"
#include "tables/TextIds.h"
#include "tables/suit.h"

namespace {

constexpr float kLightStepDegrees = 2;
constexpr int kSuitComplete = 3;

// The ids "0.0.0" and "0" stand for no piece and never hold a suit back. A piece missing from the
// lock map counts as owned, while a state other than "false" counts as locked.
bool IsLockedPiece(const std::string& piece) {
    if (piece == "0.0.0" || piece == "0") return false;
    const std::string* state = UIBase::playerData.UnLock.Find(piece);
    return state && *state != "false";
}

}  // namespace

void UIShowReward::Deserialize(const eng::TemplateFields& fields) {
    item = fields.ComponentRef<eng::Image>("item");
    item2 = fields.ComponentRef<eng::Image>("item2");
    item3 = fields.ComponentRef<eng::Image>("item3");
    lightImage = fields.ComponentRef<eng::Image>("lightImage");
    btn = fields.ComponentRef<eng::Button>("btn");
    lingqu = fields.ComponentRef<eng::Text>("lingqu");
    rongyu = fields.SpriteRef("rongyu");
    price = fields.ComponentRef<eng::Text>("price");
}

void UIShowReward::Init() {
    // The amount starts hidden; only the honour-point form of SetImage shows it.
    if (eng::Text* t = price.Get()) t->gameObject().SetActive(false);
}

void UIShowReward::InitStartAddEvent() {
    eng::Ref<UIShowReward> ref(this);
    if (eng::Button* b = btn.Get())
        b->onClick.AddListener([ref] {
            if (UIShowReward* panel = ref.Get()) panel->Claim();
        });
}

void UIShowReward::RefrshUI() { SetLabel(); }
void UIShowReward::InitActive() { SetLabel(); }

void UIShowReward::SetLabel() {
    PanelKit::SetText(lingqu, kTextClaim);
}

void UIShowReward::Update() {
    if (eng::Image* light = lightImage.Get()) {
        float& z = light->transform().localEulerZ;
        // Runs on every Update, so a full turn takes 180 updates; fmod keeps the angle from
        // growing without end. z is a reference, so this moves the light itself.
        z = std::fmod(z + kLightStepDegrees, 360.0f);
    }
}

void UIShowReward::SetImage(const std::string& st, const std::string& st2, const std::string& st3) {
    // A pop-up reused for items after honour points must not keep the amount.
    if (eng::Text* t = price.Get()) t->gameObject().SetActive(false);
    if (eng::Image* first = item.Get()) ShowIcon(*first, st);
    TestSuitOf(st);
    ShowFrame(item2, st2);
    ShowFrame(item3, st3);
}

// Index 50 shows the rongyu sprite with "X50". No item is involved, so no suit is tested.
void UIShowReward::SetImage(int index) {
    if (eng::Image* first = item.Get()) {
        first->sprite = rongyu;
        first->SetEnabled(rongyu != nullptr);
    }
    if (eng::Image* frame = item2.Get()) frame->gameObject().SetActive(false);
    if (eng::Image* frame = item3.Get()) frame->gameObject().SetActive(false);
    if (eng::Text* t = price.Get()) {
        t->gameObject().SetActive(true);
        t->text = "X" + std::to_string(index);
    }
}

// The id "0" means an unused frame, which is hidden and not tested for a suit. Otherwise the icon
// goes on the frame's child "Image", leaving the frame's own picture alone.
void UIShowReward::ShowFrame(const eng::Ref<eng::Image>& frame, const std::string& id) {
    eng::Image* image = frame.Get();
    if (!image) return;
    const bool shown = id != "0";
    image->gameObject().SetActive(shown);
    if (!shown) return;
    eng::SceneObject* iconObject = image->gameObject().FindChild("Image");
    if (eng::Image* icon = iconObject ? iconObject->GetComponent<eng::Image>() : nullptr)
        ShowIcon(*icon, id);
    else
        eng::LogWarning("UIShowReward: frame " + image->gameObject().name() + " has no child \"Image\"");
    TestSuitOf(id);
}

bool UIShowReward::ShowIcon(eng::Image& image, const std::string& id) {
    image.sprite = RewardKit::IconOf(id, "UIShowReward", &atlas);
    // An image without a sprite is turned off, so a missing icon leaves an empty place instead of
    // a blank picture.
    image.SetEnabled(image.sprite != nullptr);
    return image.sprite != nullptr;
}

void UIShowReward::TestSuitOf(const std::string& id) {
    // Ids beginning with "S." skip the suit test without a warning.
    if (id.starts_with("S.")) return;
    if (std::optional<int> suitId = RewardKit::SuitFieldOf(id))
        PanduanSuit(*suitId);
    else
        eng::LogWarning("UIShowReward: item \"" + id + "\" names no suit");
}

// Marks suit `index` complete when none of its 17 pieces is locked. One locked piece ends the test
// and leaves the suit's entry in suitList as it was.
void UIShowReward::PanduanSuit(int index) {
    const Class_suit* row = suit::list().Find(index);
    if (!row) {
        eng::LogWarning("UIShowReward: no suit " + std::to_string(index) + " to test");
        return;
    }
    NameList = {row->sort,  row->hairfront, row->makeup, row->brow,  row->eye,      row->mouth,
                row->neck,  row->bag,       row->coat,   row->dress, row->shirt,    row->kilt,
                row->shoe,  row->trousers,  row->socks,  row->hairbehind, row->wing};
    for (const std::string& piece : NameList)
        if (IsLockedPiece(piece)) return;
    playerData.suitList[index] = kSuitComplete;
}

void UIShowReward::Claim() {
    PanelKit::PlayClick();
    // Closed before CallBack, so a reward pop-up opened from there would not be the one removed
    // here.
    RemovePanel(UIPanelType::UIShowReward);
    // The PK suit draw moves on once the drawn suit is complete.
    if (IPKSuitDraw* draw = PanelAs<IPKSuitDraw>(UIPanelType::UIPKGetSuit))
        draw->CallBack();
    else if (GetPanelObject(UIPanelType::UIPKGetSuit))
        eng::LogWarning("UIShowReward: the open PK suit draw has no \"CallBack\"");
}
