/*
 * Exercises the SDK bridge from start-up on and logs the answers. Awake registers for the init
 * result before it sends the first events; that result sets off the cash-out, offerwall, payment
 * and login calls directly and queues the web-API calls. Update later drains the queue, which is
 * the only link between the two halves. A cash-out answer leads on to the offerwall, and closing
 * the offerwall asks for the credits.
 */
#include "sdk/DemoBrenlo.h"

#include <vector>

#include "platform/engine/log.h"
#include "sdk/BrenloApp.h"

namespace BrenloSDK {
namespace {

void AskOfferwall() {
    BrenloApp::GetOfferwall(OfferWallType::Ironsource, OnGetOfferwallListener::Create([](int credits) {
        eng::Log("DemoBrenlo: offerwall credits " + std::to_string(credits));
    }));
}

void OnCashOutOptions(const std::vector<CashOutData>& options) {
    eng::Log("DemoBrenlo: " + std::to_string(options.size()) + " cash-out options");
    // With no options the cash-out is skipped, but the offerwall below is still shown.
    if (!options.empty()) {
        const CashOutData& first = options.front();
        BrenloApp::Cashout(first, first.gold, first.days, first.watch, first.amount,
                           CashoutCallbackListener::Create([](bool isok) {
                               eng::Log(std::string("DemoBrenlo: cash-out ") + (isok ? "done" : "refused"));
                           }));
    }
    // Closing the offerwall asks for the credits again.
    BrenloApp::ShowOfferwall(OfferWallType::Ironsource, OnOfferwallListener::Create([] { AskOfferwall(); }));
}

}  // namespace

void DemoBrenlo::Awake() {
    // The listener keeps neither this component nor its queue alive. If the queue is gone when the
    // result arrives, lock() gives null and the web-API calls are dropped, while OnInitResult,
    // being static, still runs.
    std::weak_ptr<eng::ActionQueue> queue = mainThread_;
    BrenloApp::GetInitState(SDKCallbackListener::Create(
        [queue](const std::string& adid, bool is_organic, const std::string& network, const std::string& adgroup) {
            OnInitResult(adid, is_organic, network, adgroup);
            if (std::shared_ptr<eng::ActionQueue> q = queue.lock()) q->Enqueue(&DemoBrenlo::CallWebApi);
        }));
    BrenloApp::LevelEnter("1", true);
    BrenloApp::LevelPass("1");
    BrenloApp::CustomEvent("key", "value");
}

void DemoBrenlo::OnInitResult(const std::string& adid, bool, const std::string& network, const std::string& adgroup) {
    eng::Log("Result: " + adid);
    eng::Log("network: " + network);
    eng::Log("adgroup: " + adgroup);

    BrenloApp::GetGoldCashOut(GetGoldCashOutListener::Create(&OnCashOutOptions));
    AskOfferwall();
    BrenloApp::Pay(Order("id1", BrenloApp::GenerateOrderNo(), "s1", "user123", "111222"),
                   OnPayListener::Create(
                       [](const std::string& orderCode, const std::string& productId) {
                           eng::Log("DemoBrenlo: paid " + productId + " order " + orderCode);
                       },
                       [](int code, const std::string& message) {
                           eng::Log("DemoBrenlo: payment failed " + std::to_string(code) + " " + message);
                       }));
    // Builds one handler per label. The handler keeps only the pointer, so the label must outlive
    // the call that registers it, as string literals do.
    auto logLogin = [](const char* what) {
        return [what](int code, const std::string& text) {
            eng::Log(std::string("DemoBrenlo: ") + what + " " + std::to_string(code) + " " + text);
        };
    };
    BrenloApp::Login(true, OnLoginListener::Create(logLogin("login"), logLogin("login failed")));
    BrenloApp::GuestLogin(OnLoginListener::Create(logLogin("guest login"), logLogin("guest login failed")));
    BrenloApp::Logout();
}

void DemoBrenlo::Update() {
    // Loops until RunOne returns false, so several queued calls can go out in the same frame.
    while (mainThread_->RunOne()) {
    }
}

void DemoBrenlo::CallWebApi() {
    // Set before the calls below, because the leaderboard calls read the user from this shared
    // record.
    BrenloApp::userdata.uid = kDemoUid;
    BrenloApp::userdata.nickname = kDemoNickname;
    auto logResult = [](const char* what) {
        return [what](const DataResult& r) {
            eng::Log(std::string("DemoBrenlo: ") + what + " " + std::to_string(r.code) + " " + r.msg);
        };
    };
    BrenloApp::GetServerTime([](const DateResult& r) {
        eng::Log("DemoBrenlo: server time " + std::to_string(r.cursertime) + " week end " + std::to_string(r.week_end));
    });
    BrenloApp::UploadPM(PMType::Pass, 100, logResult("upload"));
    auto logPage = [](const char* what) {
        return [what](const PMData& page) {
            eng::Log(std::string("DemoBrenlo: ") + what + " " + std::to_string(page.code) + ", " +
                     std::to_string(page.list.size()) + " rows");
        };
    };
    BrenloApp::GetPM(PMType::Pass, logPage("page"));
    BrenloApp::GetPMHist(PMType::Pass, 123, logPage("past page"));
}

}  // namespace BrenloSDK
