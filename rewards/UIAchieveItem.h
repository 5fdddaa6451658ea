#pragma once

#include <optional>
#include <vector>

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

// One row of the achievements panel, named "1" to "5" after its counter: suits complete,
// lucky-draw spins, PK wins, wishes, finished dressings. It shows the next level to claim;
// Claim adds the level's points, "Go to" opens the feature that raises the counter. A row
// whose levels are all claimed removes itself. `demo` and `tips` are bound in the template,
// the texts and the button found by path.
class UIAchieveItem final : public UIBase {
public:
    UIAchieveItem() = default;

    int index = 0;                // row number - 1, from the object's name
    std::vector<double> intList;  // the row's level ids in table order
    eng::Ref<eng::Text> text;      // "showImage/Text": label:counter/target
    eng::Ref<eng::Text> score;     // "showImage (1)/Text (1)": points of the current level
    eng::Ref<eng::Button> clam;    // "clam": Claim or Go to
    eng::Ref<eng::Text> clamText;  // "clam/Text"
    eng::Ref<eng::Image> demo;     // the icon that flies to the points on a claim
    eng::Ref<eng::Button> tips;    // opens the suits help

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override {}
    void UIDestroy() override {}

    // The row's current level is reached: its target is at most the row's counter.
    bool IsCanBool() const;

    // The row's counter now (the suits row counts suitList afresh).
    int Counter() const;
    // The panel "Go to" opens for row `index`; none outside 0..4.
    static std::optional<UIPanelType> TargetOf(int index);

    UIAchieveItem(const UIAchieveItem&) = delete;
    UIAchieveItem& operator=(const UIAchieveItem&) = delete;

private:
    bool HasLevel() const;
    double Target() const;
    void ShowCounter();
    void ShowScore();
    void Clam();
    void Claim();
    void FlyIcon();

    bool valid_ = false;  // named "1".."5"
};
