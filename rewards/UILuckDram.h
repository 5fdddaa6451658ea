#pragma once

#include <string>

#include "core/PanelCalls.h"
#include "core/UIBase.h"
#include "platform/engine/ordered_map.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

// The lucky-draw wheel (panel type UILuckdraw): seven sectors, one per item type. A spin
// wins one still-locked prize of table `spin` (state "luckTrue" in the lock map), turns the
// wheel onto its sector and shows it in the reward pop-up. Spins come from the first
// start, from the ticker's 24-hour countdown and from rewarded videos. When no prize is
// left the panel closes and the main screen hides its wheel button.
//
// The ticker calls SetInit every second while the panel is registered.
class UILuckDram final : public UIBase, public ITickedPanel {
public:
    UILuckDram();

    eng::Ref<eng::Text> textTitle;  // text 33
    eng::Ref<eng::Button> close;
    eng::Ref<eng::Button> anagin;       // the spin button
    eng::Ref<eng::Text> anaginText;     // "Button (2)/Text", text 17
    eng::Ref<eng::SceneObject> item;    // the wheel disc, turned about z
    eng::Ref<eng::Text> timeOrCount;    // "coutortime": spins left or time to the next free one
    eng::Ref<eng::Image> adsImage;      // "Button (2)/ads", the video badge
    eng::Ref<eng::Image> adsTipsImage;  // "Button (2)/Image"
    // Item type -> angle of its sector on the wheel. A sector found empty is dropped for
    // the rest of the panel's life; the others then share the rolls.
    eng::OrderedMap<int, int> arrIndex;

    static constexpr float kSpinSeconds = 3;
    static constexpr float kButtonDelaySeconds = 2;
    static constexpr int kFreeSpinSeconds = 86400;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}

    // Refreshes the counter: text 34, "：" and the spins left, else the countdown; the video
    // badge shows while no spin is left.
    void SetInit() override;
    // SpinSeconds as "h:m:s" without leading zeros; "" for 0.
    std::string GetScence() const;
    // Spends a spin and starts the wheel, or with none left offers a video (or, with
    // rewarded videos bought off, grants a spin on the next frame).
    void GetReward();
    // The prize of roll `index` (1 to 360): a random still-locked prize of the sector the
    // roll falls in; "" for a roll past the last sector or an empty sector (then dropped).
    std::string GetDayReward(int index);
    // The angle of the sector roll `index` falls in; 0 past the last sector.
    int GetEulr(int index) const;
    // Turns the wheel 5 to 7 times onto `indexEule` over 3 s, then grants `nameReward`.
    void OtherEvent(int indexEule, const std::string& nameReward);
    // Makes the spin button usable again, unless the wheel is still turning.
    void ButtonType();
    // UTC seconds since 1970.
    int GetTime() const;

    // True while some prize of table `spin` is still "luckTrue".
    static bool AnyPrizeLeft();

    UILuckDram(const UILuckDram&) = delete;
    UILuckDram& operator=(const UILuckDram&) = delete;

private:
    void SetTexts();
    void Spin();
    void Close();
    static void FinishSpin(const eng::Ref<UILuckDram>& panel, const std::string& prize);
    static void CloseForGood();

    int spinning_ = 0;  // spins whose wheel is still turning
};
