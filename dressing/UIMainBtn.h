#pragma once

#include <string>

#include "core/SendInfo.h"
#include "dressing/UIMain.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
}

// One cell of the main screen's palette: the new-doll cell (opens the dress-up screen) or a
// picture that becomes the stage's background or effect, or a new sticker on the stage.
class UIMainBtn final : public UIMain {
public:
    UIMainBtn() = default;

    MainToggle mainBtnType = MainToggle::Null;
    std::string str;
    eng::Ref<eng::Button> btn;

    void Deserialize(const eng::TemplateFields&) override {}

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override {}
    void InitActive() override {}
    void UIDestroy() override {}

    // Takes the cell's kind and its name ("openUI" for the new-doll cell).
    void SetType(const SendInfo& info);

private:
    void OnClick();
    void PlaceSticker(const std::shared_ptr<eng::Sprite>& sprite);
};
