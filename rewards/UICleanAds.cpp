/*
 * Sells two one-time ad products and keeps their buttons in step with the ownership flags in the
 * player record. A tap runs Pay, which registers an order with the game server; an accepted order
 * leads to StartPayment, and only a matching report from the store runs the grant handed to Pay.
 * One shared Purchase carries the panel, the ids and the grant through these steps, and its
 * registering flag decides whether the server's answer or the timeout counts. Endings without a
 * grant go through Release, which does nothing once the panel is gone.
 */
#include "rewards/UICleanAds.h"

#include <charconv>
#include <utility>

#include "core/GameManager.h"
#include "core/GetSDKinfo.h"
#include "core/PanelKit.h"
#include "core/TweenKit.h"
#include "core/Utility.h"
#include "platform/device/device.h"
#include "platform/engine/action_queue.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "sdk/BrenloApp.h"
#include "server/Network.h"
#include "tables/PricingTable.h"
#include "tables/TextIds.h"

namespace {

using BrenloSDK::BrenloApp;


// Only 51000 reads iscp; every other id reads isjl, so the answer means something only for the two
// products of this panel.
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

// Trailing zeros are not kept: 5.0 gives "$5" and 4.50 gives "$4.5". The shortest text of a double
// fits in 32 characters; a failed conversion would give "$?".
std::string UICleanAds::PriceText(double price) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, price);
    return "$" + (ec == std::errc{} ? std::string(buffer, end) : std::string("?"));
}

// Prices are written here and not on a refresh. A product without a row in the price table keeps
// the text its label already has.
void UICleanAds::InitActive() {
    SetTexts();
    if (const Class_PricingTable* row = PricingTable::list().Find(kNoRewardedVideos))
        PanelKit::SetText(priceJL, PriceText(row->Price));
    if (const Class_PricingTable* row = PricingTable::list().Find(kNoInterstitials))
        PanelKit::SetText(pricecp, PriceText(row->Price));
    ShowButtons();
}

void UICleanAds::InitStartAddEvent() {
    if (eng::Button* b = close.Get()) b->onClick.AddListener([] { RemovePanel(UIPanelType::UICleanAds); });
    // The listeners ask the Ref again on each tap, so a tap that arrives after the panel is gone
    // does nothing. The flag setters capture nothing, because they may run when the panel has long
    // been closed.
    eng::Ref<UICleanAds> ref(this);
    if (eng::Button* b = buyJlAds.Get())
        b->onClick.AddListener([ref] {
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
    PanelKit::SetText(titleText, kTextStoreTitle);
    PanelKit::SetText(jlAdsText, kTextNoRewarded);
    PanelKit::SetText(cpAdsText, kTextNoInterstitials);
}

void UICleanAds::ShowButtons() {
    if (eng::Button* b = buyJlAds.Get()) b->interactable = !playerData.isjl;
    if (eng::Button* b = buycpAds.Get()) b->interactable = !playerData.iscp;
}

// Gives an empty ref for an id that is neither product, so callers test Get() before they use it.
eng::Ref<eng::Button> UICleanAds::ButtonOf(int id) const {
    return id == kNoInterstitials ? buycpAds : id == kNoRewardedVideos ? buyJlAds : eng::Ref<eng::Button>();
}

// One purchase from the order to the store's answer; shared by the callbacks that may end it.
struct UICleanAds::Purchase {
    eng::Ref<UICleanAds> panel;
    int id = 0;
    std::string productId;
    std::string orderNo;  // the registered order's number, sent as devOrderCode
    // Sets the product's flag; runs only after the store has reported this very order and product.
    std::function<void()> grant;
    // True until the server answers or the wait runs out; whichever comes first clears it, and the
    // other then does nothing more.
    bool registering = true;  // main thread only
};

void UICleanAds::Pay(int id, std::function<void()> _invok) {
    const Class_PricingTable* row = PricingTable::list().Find(id);
    if (!row) {
        eng::LogError("UICleanAds: no product " + std::to_string(id));
        return;
    }
    if (Owned(id)) return;
    // One purchase at a time per button: a second tap must not charge twice.
    if (eng::Button* b = ButtonOf(id).Get()) b->interactable = false;

    BrenloFW::Network::Order order;
    order.scode = "s4";
    order.username = GetSDKinfo::useName;
    order.setup = Utility::Interface.GetTime();
    order.order = BrenloApp::GenerateOrderNo();
    order.version = eng::Device::AppVersion();
    order.channel = GetSDKinfo::chanel;
    order.openid = GetSDKinfo::adid;

    // The later steps run after this call has returned, so all they need is kept in the shared
    // purchase. The order number is the same one sent to the server, and the store's report is
    // compared with it.
    auto purchase = std::make_shared<Purchase>();
    purchase->panel = eng::Ref<UICleanAds>(this);
    purchase->id = id;
    purchase->productId = row->itemAndID;
    purchase->orderNo = order.order;
    purchase->grant = std::move(_invok);

    // The purchase outlives the panel, so its wait runs on the game's host when there is one.
    GameManager* host = GameManager::instance.Get();
    eng::Component& owner = host ? static_cast<eng::Component&>(*host) : static_cast<eng::Component&>(*this);
    // An answer after 12 seconds clears the flag, so this finds it false at 30 and returns. With
    // no answer by then it clears the flag itself and frees the button; an answer at 31 seconds is
    // only logged.
    TweenKit::DoDelay(owner, kOrderWaitSeconds).OnComplete([purchase] {
        if (!purchase->registering) return;
        purchase->registering = false;
        eng::Log("UICleanAds: the order for " + std::to_string(purchase->id) + " was not registered in time");
        Release(purchase->panel, purchase->id);
    });
    BrenloFW::Network::instance.NewPayOrder(order, [purchase](bool ok, const eng::Json& reply) {
        if (!purchase->registering) {
            eng::Log("UICleanAds: order answer after the wait; the purchase stays ended");
            return;
        }
        purchase->registering = false;
        if (!ok) {
            eng::Log("UICleanAds: order for " + std::to_string(purchase->id) + " refused: " + reply.dump());
            Release(purchase->panel, purchase->id);
            return;
        }
        StartPayment(purchase);
    });
}

void UICleanAds::StartPayment(const std::shared_ptr<Purchase>& purchase) {
    const BrenloSDK::Order order(purchase->productId, purchase->orderNo, "s1", GetSDKinfo::useName, "");
    // Both store callbacks are wrapped for the main thread, because they change the player record
    // or the panel's button.
    auto payed = eng::OnMainThread([purchase](const std::string& orderCode, const std::string& productId) {
        if (orderCode != purchase->orderNo || productId != purchase->productId) {
            eng::LogWarning("UICleanAds: store reported " + productId + " order " + orderCode + " for " +
                            purchase->productId + " order " + purchase->orderNo + "; nothing granted");
            Release(purchase->panel, purchase->id);
            return;
        }
        // The flag is set before the broadcast and the save, so that both already carry the
        // purchase.
        if (purchase->grant) purchase->grant();
        SendAllMsg();
        PanelKit::SaveRecord();
    });
    auto failed = eng::OnMainThread([purchase](int errorCode, const std::string& errorMsg) {
        eng::Log("UICleanAds: purchase of " + std::to_string(purchase->id) + " ended: " + std::to_string(errorCode) +
                 " " + errorMsg);
        Release(purchase->panel, purchase->id);
    });
    BrenloApp::Pay(order, BrenloSDK::OnPayListener::Create(std::move(payed), std::move(failed)));
}

void UICleanAds::Release(const eng::Ref<UICleanAds>& panel, int id) {
    UICleanAds* p = panel.Get();
    if (!p || p->IsDestroying()) return;
    // Ownership is read afresh, so the button comes back only if the product is still not owned.
    if (eng::Button* b = p->ButtonOf(id).Get()) b->interactable = !Owned(id);
}
