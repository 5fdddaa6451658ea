#pragma once

#include <memory>
#include <string>

#include "core/UIBase.h"
#include "platform/engine/ref.h"
#include "tables/suit.h"

namespace eng {
class Button;
class Image;
class SpriteAtlas;
class Text;
}  // namespace eng

// One card of the closet: the suit's picture, the icons of its pieces, the unlock button
// (three videos for a closet suit; a jump to the battle, wishing or sign-in otherwise) and
// the one-click dress of an owned suit. A copy of the closet's card prototype, never a
// registered panel. Cards play no click sound.
class UIWardrobeItem final : public UIBase {
public:
    UIWardrobeItem() = default;

    eng::Ref<eng::Text> textInf;   // "Text", progress of a closet suit
    eng::Ref<eng::Image> suitBG;   // "showMan", the suit's picture
    eng::Ref<eng::SceneObject> itemObj;  // piece icon prototype; its child 0 is the image
    eng::Ref<eng::SceneObject> content;  // row of piece icons
    eng::Ref<eng::Button> unlock;        // children "Image" (video icon) and "Text"
    eng::Ref<eng::Button> yijianhuanzhuang;  // one-click dress
    eng::Ref<eng::Text> yijianhuanzhuanText;
    int id = 0;
    double type = 0;  // 1 closet, 2 outfit battle, 3 wishing, 4 sign-in
    Class_suit suitInfo;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override {}
    void UIDestroy() override {}

    // Fills the card from a suit row. A suit without the picture "suit/<id>" destroys the
    // card: it is not shown.
    void SetInfo(const Class_suit& suit);
    // Adds the icon of piece `st` from `atlas`; "0" and "0.0.0" add nothing.
    void SetMessage(const std::string& st, const std::shared_ptr<eng::SpriteAtlas>& atlas);
    // A piece won by any route but the lucky draw becomes owned; others stay as they are.
    static void SuitUnLuck(const std::string& st);

    UIWardrobeItem(const UIWardrobeItem&) = delete;
    UIWardrobeItem& operator=(const UIWardrobeItem&) = delete;

private:
    void ApplyTexts();
    void OnUnlock();
    void OnDressUp();
    // One video's worth of progress on suit `suitId`; the card, if still there, shows it.
    static void Grant(int suitId, const eng::Ref<UIWardrobeItem>& card);
};
