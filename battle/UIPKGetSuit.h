#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/PanelCalls.h"
#include "core/UIBase.h"
#include "platform/engine/ref.h"
#include "tables/suit.h"

namespace eng {
class Button;
class Image;
class SpriteAtlas;
class Text;
}  // namespace eng
struct Class_PK;

// The suit draw (panel type 14): the battle theme's suit with a tick on each owned piece;
// every rewarded video unlocks one random locked piece and shows it in the reward pop-up.
// When the last locked piece has been drawn, closing the pop-up goes on to the preparation;
// "No, thanks!" and close go there at once.
// - The reward pop-up calls CallBack when it is closed.
class UIPKGetSuit final : public UIBase, public IPKSuitDraw {
public:
    UIPKGetSuit();

    eng::Ref<eng::Button> close, nothanks, dragnow;
    eng::Ref<eng::Text> title;                        // "Theme Suits"
    eng::Ref<eng::Text> nothankstext;                 // "No, thanks!"
    eng::Ref<eng::Text> drawnowText;                  // "Draw"
    std::vector<eng::Ref<eng::SceneObject>> imgList;  // piece cells, children "Image" and "gou"
    eng::Ref<eng::Image> showimage;                   // the suit picture
    Class_suit thisShowSuit;
    std::shared_ptr<eng::SpriteAtlas> atlas;  // icon atlas last used
    std::vector<std::string> strNameList;     // pieces still in play
    bool isClose = false;                     // the last locked piece has just been drawn

    void Deserialize(const eng::TemplateFields& fields) override;

    // Called right after the panel is loaded, before its first frame. A theme whose suit the
    // table lacks leaves the draw empty (logged).
    void SetInfo(const Class_PK& classPk);

    void Init() override {}
    void InitStartAddEvent() override;  // buttons, then BornItem
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}

    // The cells, ticks and suit picture; writes the player record.
    void BornItem();
    // One draw, on the main thread (queued after the video's reward).
    void DragAdsCallBack();
    // The reward pop-up was closed.
    void CallBack() override;

    UIPKGetSuit(const UIPKGetSuit&) = delete;
    UIPKGetSuit& operator=(const UIPKGetSuit&) = delete;

private:
    void Draw();
    void ToPreparation();
};
