#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The ad-removal store (panel type 31): two one-time products, 51000 (no interstitials,
// PlayerData::iscp) and 51001 (no rewarded videos, rewards at once, PlayerData::isjl).
// - A purchase first registers an order with the game server, then pays with that order's
//   number; it counts only when the store reports that order and the product ordered. The
//   store's result may come on the SDK's thread and is taken on the main thread.
// - Registration waits at most kOrderWaitSeconds in all: then the purchase is not started
//   and a late answer is ignored.
// - A purchase outlives the panel: its ending touches only the record and the broadcast,
//   and the panel's buttons when the panel is still there.
// - Failures end the purchase silently (a log line); no flag changes.
// Widgets are bound in the template.
class UICleanAds final : public UIBase {
public:
    UICleanAds() = default;

    static constexpr int kNoInterstitials = 51000;
    static constexpr int kNoRewardedVideos = 51001;
    static constexpr float kOrderWaitSeconds = 30.0f;

    eng::Ref<eng::Button> close;
    eng::Ref<eng::Button> buyJlAds;  // buys 51001
    eng::Ref<eng::Button> buycpAds;  // buys 51000
    eng::Ref<eng::Text> titleText;
    eng::Ref<eng::Text> jlAdsText;
    eng::Ref<eng::Text> cpAdsText;
    eng::Ref<eng::Text> priceJL;
    eng::Ref<eng::Text> pricecp;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override {}
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}

    // Buys product `id`; `_invok` sets its flag once the store confirms it. Does nothing for
    // a product the price table lacks.
    void Pay(int id, std::function<void()> _invok);

    // "$" and the price as its shortest decimal text: 4.99 -> "$4.99".
    static std::string PriceText(double price);

private:
    struct Purchase;
    static void StartPayment(const std::shared_ptr<Purchase>& purchase);
    void SetTexts();
    void ShowButtons();
    eng::Ref<eng::Button> ButtonOf(int id) const;
    // Ends a purchase that did not go through: the button can be used again.
    static void Release(const eng::Ref<UICleanAds>& panel, int id);
};
