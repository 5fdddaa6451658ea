#pragma once

#include <string>
#include <vector>

#include "core/PanelCalls.h"
#include "core/UIBase.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

// The wishing panel (panel type 9): each wish grants one random piece of the wish suits that
// was still locked when the panel was made. One wish is free, the next comes 24 hours of play
// after the wishes ran out, and a video gives one more. Dragging across the carousel turns it
// one slot per four drag events.
// - The ticker calls SetInit every second while the panel is registered.
// - When the last locked piece is granted the panel closes and the main screen hides its
//   wish button.
// Widgets are bound in the template.
class UIDesire final : public UIBase, public ITickedPanel {
public:
    UIDesire();

    eng::Ref<eng::Image> ima;  // drag surface of the carousel
    // Starting slots of the four items, matching the ring of UIDesureShowItem.
    std::vector<eng::Vec3> newList{eng::Vec3{0, 0, 0}, eng::Vec3{-198, 0, -5}, eng::Vec3{198, 0, -5},
                                   eng::Vec3{0, 0, -10}};
    std::vector<eng::Ref<eng::SceneObject>> spriteList;  // the four carousel items
    eng::Ref<eng::Button> clickBtn;                      // make a wish
    eng::Ref<eng::Button> AdsBtn;                        // a wish for a video; hidden while wishes are left
    eng::Ref<eng::Button> OpenWishWardUI;                // the wish-suit list
    eng::Ref<eng::Button> toback;                        // close
    eng::Ref<eng::Text> time;                            // wishes left, or the wait for the next one
    std::vector<std::string> currdic;                    // the pool, in table order
    eng::Ref<eng::Text> title;
    eng::Ref<eng::Text> wishText;
    eng::Ref<eng::Text> adsWishText;
    float currx = 0;
    float lastx = 0;
    eng::Ref<eng::SceneObject> obj;
    int intCount = 0;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}
    void Update() override;  // runs each frame: keeps the items drawn back to front

    // Refreshes the counter: "Remain: n" while wishes are left, else the countdown.
    void SetInit() override;
    // WishPauseTime as "h:m:s" without leading zeros; "" when nothing is pending.
    static std::string GetScence();
    // Grants one random piece of the pool: owned, shown in the reward pop-up, saved.
    void Randomdesir();
    void OnDrag(eng::PointerEventData* eventData);
    void OnPointUp(eng::PointerEventData* eventData);
    // UTC seconds since 1970.
    static int GetTime();

    // The wish parts still locked now, in table order.
    static std::vector<std::string> LockedWishParts();

private:
    void SetTexts();
    void ShowCount();
    void Wish();
    void WishForVideo();
    // The video wish, run from the main-thread queue; `panel` may be gone by then.
    static void GrantVideoWish(const eng::Ref<UIDesire>& panel);
    void Close();
    void ShowSuits();
    void ReorderByDepth();
};
