/*
 * Sells the two ad-removal products and shows which are already owned. A click calls Pay with a
 * product id and a small function that sets the matching flag. Pay locks the button, places the
 * order and hands the SDK two callbacks, which do their work through GameManager::AdsCallBack. A
 * confirmed order sets the flag, broadcasts and saves; any other ending goes to Release, which
 * sets the button by ownership. The flags iscp and isjl in playerData decide the state of both
 * buttons.
 */
#include "rewards/UICleanAds.h"

#include <charconv>
#include <utility>

#include "core/GameManager.h"
#include "core/GetSDKinfo.h"
#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/RewardKit.h"
#include "sdk/BrenloApp.h"
#include "tables/PricingTable.h"

namespace {

using BrenloSDK::BrenloApp;

constexpr int kTextTitle = 110;
constexpr int kTextInterstitials = 111;
constexpr int kTextRewarded = 112;

std::string Text(int id) { return Utility::GetLanguage(id, UIBase::playerData.currLanague); }

// Every id other than 51000 is answered from isjl, so a further product would need its own case
// here.
bool Owned(int id) {
    return id == UICleanAds::kNoInterstitials ? UIBase::playerData.iscp : UIBase::playerData.isjl;
}

}  // namespace

void UICleanAds::Deserialize(const eng::TemplateFields& fields) {
    close = fields.ComponentRef<eng::Button>("close");
    buyJlAds = fields.ComponentRef<eng::Button>("buyJlAds");
    buycpAds = fields.ComponentRef<eng::Button>("buycpAds");
    titleText = fields.ComponentRef<eng::Text>("titleText");
    jlAdsText = fields.ComponentRef<eng::Text>("jlAdsText");
    cpAdsText = fields.ComponentRef<eng::Text>("cpAdsText");
    priceJL = fields.ComponentRef<eng::Text>("priceJL");
    pricecp = fields.ComponentRef<eng::Text>("pricecp");
}

std::string UICleanAds::PriceText(double price) {
    char buffer[32];
    // The shortest text of a double fits well within 32 characters; "?" stands in should the
    // conversion report an error.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, price);
    return "$" + (ec == std::errc{} ? std::string(buffer, end) : std::string("?"));
}

// Prices are written here and not in RefrshUI, as they depend neither on the language nor on a
// purchase. A product without a table row keeps the text its label already has.
void UICleanAds::InitActive() {
    SetTexts();
    if (const Class_PricingTable* row = PricingTable::list().Find(kNoRewardedVideos))
        if (eng::Text* t = priceJL.Get()) t->text = PriceText(row->Price);
    if (const Class_PricingTable* row = PricingTable::list().Find(kNoInterstitials))
        if (eng::Text* t = pricecp.Get()) t->text = PriceText(row->Price);
    ShowButtons();
}

void UICleanAds::InitStartAddEvent() {
    if (eng::Button* b = close.Get()) b->onClick.AddListener([] { RemovePanel(UIPanelType::UICleanAds); });
    eng::Ref<UICleanAds> ref(this);
    if (eng::Button* b = buyJlAds.Get())
        b->onClick.AddListener([ref] {
            // The flag setter captures nothing from the panel, so it can still run after the panel
            // has closed.
            if (UICleanAds* p = ref.Get()) p->Pay(kNoRewardedVideos, [] { playerData.isjl = true; });
        });
    if (eng::Button* b = buycpAds.Get())
        b->onClick.AddListener([ref] {
            if (UICleanAds* p = ref.Get()) p->Pay(kNoInterstitials, [] { playerData.iscp = true; });
        });
}

// A bought product's button goes unusable at once, so it cannot be bought a second time.
void UICleanAds::RefrshUI() {
    SetTexts();
    ShowButtons();
}

void UICleanAds::SetTexts() {
    if (eng::Text* t = titleText.Get()) t->text = Text(kTextTitle);
    if (eng::Text* t = jlAdsText.Get()) t->text = Text(kTextRewarded);
    if (eng::Text* t = cpAdsText.Get()) t->text = Text(kTextInterstitials);
}

void UICleanAds::ShowButtons() {
    if (eng::Button* b = buyJlAds.Get()) b->interactable = !playerData.isjl;
    if (eng::Button* b = buycpAds.Get()) b->interactable = !playerData.iscp;
}

// An unknown id gives an empty Ref, so callers must test Get() before using the button.
eng::Ref<eng::Button> UICleanAds::ButtonOf(int id) const {
    return id == kNoInterstitials ? buycpAds : id == kNoRewardedVideos ? buyJlAds : eng::Ref<eng::Button>();
}

void UICleanAds::Pay(int id, std::function<void()> _invok) {
    const Class_PricingTable* row = PricingTable::list().Find(id);
    if (!row) {
        eng::LogError("UICleanAds: no product " + std::to_string(id));
        return;
    }
    // Checked before the button is locked and the order is built, so an owned product never
    // reaches the store.
    if (Owned(id)) return;
    // One purchase at a time per button: a second tap must not charge twice.
    if (eng::Button* b = ButtonOf(id).Get()) b->interactable = false;

    const BrenloSDK::Order order(row->itemAndID, BrenloApp::GenerateOrderNo(), "s1", GetSDKinfo::useName, "");
    eng::Ref<UICleanAds> ref(this);
    // Copied out of the order, which is local to this call, because the store may answer after Pay
    // has returned.
    const std::string expected = order.productId;
    auto payed = [expected, ref, id, invok = std::move(_invok)](const std::string& /*orderCode*/,
                                                              const std::string& productId) {
        // On the SDK's thread: only compare and queue.
        if (productId != expected) {
            GameManager::AdsCallBack.Enqueue([ref, id, expected, productId] {
                eng::LogWarning("UICleanAds: store reported " + productId + " for an order of " + expected +
                                "; nothing granted");
                Release(ref, id);
            });
            return;
        }
        // The order matters: the flag is set first, so that whoever reacts to the broadcast or
        // writes the record sees the product as owned. The panel itself is not touched, so closing
        // it does not lose the purchase.
        GameManager::AdsCallBack.Enqueue([invok] {
            if (invok) invok();
            SendAllMsg();
            RewardKit::SaveRecord();
        });
    };
    // A failed purchase is passed to the queue as well, since Release changes a button and must do
    // that on the main thread.
    auto failed = [ref, id](int errorCode, const std::string& errorMsg) {
        GameManager::AdsCallBack.Enqueue([ref, id, errorCode, errorMsg] {
            eng::Log("UICleanAds: purchase of " + std::to_string(id) + " ended: " + std::to_string(errorCode) + " " +
                     errorMsg);
            Release(ref, id);
        });
    };
    BrenloApp::Pay(order, BrenloSDK::OnPayListener::Create(std::move(payed), std::move(failed)));
}

void UICleanAds::Release(const eng::Ref<UICleanAds>& panel, int id) {
    UICleanAds* p = panel.Get();
    if (!p || p->IsDestroying()) return;
    // Ownership is read again at this moment: if the product has become owned meanwhile, the
    // button stays locked.
    if (eng::Button* b = p->ButtonOf(id).Get()) b->interactable = !Owned(id);
}
