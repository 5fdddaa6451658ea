/*
 * Turns a click on a palette cell into its effect on the main screen. SetType stores the cell's
 * name and kind, and InitStartAddEvent hooks OnClick to the button that Init found, so Init has to
 * run first. OnClick then opens the dress-up panel or passes the cell's picture to the stage
 * images shared through UIMain's statics, or to PlaceSticker.
 */
#include "dressing/UIMainBtn.h"

#include "dressing/UIPet.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

void UIMainBtn::Init() {
    btn = gameObject().GetComponent<eng::Button>();
    if (!btn) eng::LogWarning("UIMainBtn: " + gameObject().Path() + " has no button");
}

void UIMainBtn::InitStartAddEvent() {
    eng::Ref<UIMainBtn> self(this);
    if (eng::Button* b = btn.Get())
        b->onClick.AddListener([self] {
            if (UIMainBtn* cell = self.Get()) cell->OnClick();
        });
}

void UIMainBtn::SetType(const SendInfo& info) {
    str = info.name;
    mainBtnType = info.toggleType;
}

void UIMainBtn::OnClick() {
    PlayChange();
    // The name is tested before the kind, so the new-doll cell opens the panel whatever
    // mainBtnType holds.
    if (str == "openUI") {
        LoadPanel(UIPanelType::UIAttire, UICanvas());
        return;
    }
    // The picture is found by position, not by name: the first child of the cell must carry the
    // image.
    eng::SceneObject* first = gameObject().ChildCount() > 0 ? gameObject().GetChild(0) : nullptr;
    eng::Image* picture = first ? first->GetComponent<eng::Image>() : nullptr;
    std::shared_ptr<eng::Sprite> sprite = picture ? picture->sprite : nullptr;
    switch (mainBtnType) {
        case MainToggle::backgrounf:
            if (eng::Image* stage = Photobg.Get()) stage->sprite = sprite;
            break;
        case MainToggle::specialeffects:
            if (eng::Image* eff = effBG.Get()) {
                eff->sprite = sprite;
                eff->SetEnabled(true);
                // Resizing comes after the assignment because the native size is that of the new
                // sprite.
                eff->SetNativeSize();
            }
            break;
        case MainToggle::pets:
        case MainToggle::prop:
        case MainToggle::chatbox:
            PlaceSticker(sprite);
            break;
        default:
            break;
    }
}

void UIMainBtn::PlaceSticker(const std::shared_ptr<eng::Sprite>& sprite) {
    eng::Image* stage = Photobg.Get();
    if (!stage) return;
    eng::SceneObject* sticker = eng::Templates::Instantiate("UIPrefab/UICommonToggle", &stage->gameObject());
    if (!sticker) return;
    const bool bubble = mainBtnType == MainToggle::chatbox;
    // A prop gets a 100 x 100 picture in a 120 x 120 frame, the other kinds 200 in 220.
    const float side = mainBtnType == MainToggle::prop ? 100.0f : 200.0f;
    if (eng::SceneObject* picture = sticker->FindChild(bubble ? "InputField" : "image")) {
        if (auto* image = picture->GetComponent<eng::Image>()) image->sprite = sprite;
        picture->transform().SetSizeWithCurrentAnchors({side, side});
    }
    if (eng::SceneObject* frame = sticker->FindChild("Select"))
        frame->transform().SetSizeWithCurrentAnchors({side + 20, side + 20});
    if (auto* pet = sticker->GetComponent<UIPet>()) pet->SetMess(mainBtnType);
}
