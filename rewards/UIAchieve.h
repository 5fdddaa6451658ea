#pragma once

#include <array>

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace eng

// The achievements panel (panel type 21): five rows of UIAchieveItem turn lifetime counters
// into achievement points, and five honour chests on a points bar pay PK honour at 250,
// 500, 1000, 3000 and 4500 points, once each. Its widgets are bound in the template.
class UIAchieve final : public UIBase {
public:
    UIAchieve() = default;

    eng::Ref<eng::Text> title;  // text 63
    eng::Ref<eng::Button> close;
    eng::Ref<eng::Toggle> reward1, reward2, reward3, reward4, reward5;  // the chests in threshold order
    eng::Ref<eng::Slider> bar;
    eng::Ref<eng::Text> selfTextScore;  // the points
    int currScore = 0;                  // the points when a chest was last clicked

    // Points a chest needs and the honour it pays, in chest order.
    static constexpr std::array<int, 5> kChestPoints = {250, 500, 1000, 3000, 4500};
    static constexpr std::array<int, 5> kChestHonour = {30, 50, 100, 150, 200};

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override {}
    void UIDestroy() override {}

    // Sets the bar from the points (the argument plays no part): below 250 it keeps its
    // value, then 0.2 per chest reached. Writes the points into selfTextScore.
    void SetSliderValer(int index = 0);
    // A chest toggle changed; `index` is its threshold and `id` its number 0 to 4. Below the
    // threshold it switches back off; else it pays once, opens the reward pop-up and saves.
    void ToggleEvent(bool ison, int index, int id);

    UIAchieve(const UIAchieve&) = delete;
    UIAchieve& operator=(const UIAchieve&) = delete;

private:
    eng::Toggle* Chest(int id) const;
    void SetTitle();
};
