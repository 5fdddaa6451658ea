#pragma once

#include <memory>
#include <string>

#include "core/SendInfo.h"
#include "dressing/UIAttire.h"
#include "platform/engine/ref.h"
#include "tables/ModelType.h"

namespace eng {
class Image;
class Toggle;
struct Sprite;
}  // namespace eng

// One item button of the dress-up list: icon, lock overlay "bg" (items of other features),
// ad badge "Ads" and the toggle that puts the item on or takes it off. Runs the ad-gated
// unlock of its item. Made by copying the screen's button template for each row.
// - Lock display is computed once, on its first frame; the ad unlock later only hides the badge.
// - The grant of an unlock is queued with a weak handle: it still unlocks the item when the
//   button is gone by then, and only skips the badge.
class UIAttireShowItem final : public UIAttire {
public:
    UIAttireShowItem() = default;

    ModelType selfType = ModelType::Null;
    std::string stringName;                  // the icon sprite's name; its key is cut at "("
    std::shared_ptr<eng::Sprite> getSprite;  // the worn picture
    int isInt = 0;                           // the row's unlock code
    eng::Ref<eng::Toggle> self;              // on = item worn
    eng::Ref<eng::SceneObject> bg;           // lock overlay with a button
    eng::Ref<eng::Image> _ima;               // the icon, fitted on the first frame

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override;

    // Called by the list building before the button is shown.
    void Setinit(const SendInfo& info, double id);

    // The item id: stringName up to the first "(".
    std::string Key() const;
    bool OverlayShown() const;
    bool BadgeShown() const;

    // The unlock after a rewarded video (or at once with rewarded ads bought off), run from
    // the main-thread queue.
    static void Grant(const std::string& key, const eng::Ref<UIAttireShowItem>& item);

private:
    void OnOverlayTap();
    void OnToggle(bool ison);
    void RequestUnlock(const std::string& key);
    eng::Image* Badge() const;
    void KeepOnlyThisSelected();
};
