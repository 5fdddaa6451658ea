#pragma once

#include <memory>
#include <string>

#include "battle/UIPKReadly.h"
#include "core/SendInfo.h"
#include "platform/engine/ref.h"
#include "tables/ModelType.h"

namespace eng {
class Image;
class Toggle;
struct Sprite;
}  // namespace eng

// One item cell of the preparation list: icon, cover "bg" (whose child "Image" marks a
// piece of the theme suit), ad badge "Ads" and the toggle that puts the item on the
// player's doll and hands the pick to the panel's log. Made by copying the panel's cell
// template for each listed item.
// - The marks are computed once, on its first frame.
// - A grant after a rewarded video is queued with a weak handle: it unlocks the item even
//   when the cell is gone by then, and only skips the badge.
class UIPKReadlyShowItem final : public UIPKReadly {
public:
    UIPKReadlyShowItem() = default;

    ModelType selfType = ModelType::Null;
    std::string stringName;                  // the icon sprite's name; cut at "(" it is the item id
    std::shared_ptr<eng::Sprite> getSprite;  // the worn picture
    int isInt = 0;                           // the item's unlock code from its table
    eng::Ref<eng::Toggle> self;
    eng::Ref<eng::SceneObject> bg;           // cover; its child "Image" is the theme-suit mark
    eng::Ref<eng::Image> ima;                // the icon, fitted on the first frame

    void Deserialize(const eng::TemplateFields& fields) override;

    // Called by the list building before the cell is shown.
    void Setinit(const SendInfo& info, double id);

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override;

    // Cells keep no pick clock.
    void Update() override {}

    std::string Key() const;
    bool BadgeShown() const;

    // The unlock after a rewarded video (or at once with rewarded ads bought off), run from
    // the main-thread queue. The record is written by the next whole save.
    static void Grant(const std::string& key, const eng::Ref<UIPKReadlyShowItem>& cell);

    UIPKReadlyShowItem(const UIPKReadlyShowItem&) = delete;
    UIPKReadlyShowItem& operator=(const UIPKReadlyShowItem&) = delete;

private:
    void OnToggle(bool ison);
    void RequestUnlock(const std::string& key);
    eng::Image* Badge() const;
};
