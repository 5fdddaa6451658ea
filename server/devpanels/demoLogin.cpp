/*
 * Walks through a guest login as a chain of asynchronous steps: SDK state, guest login, account
 * login (registering first if needed), server list, server login. Each step starts the next from
 * its callback, and a failed request starts its own step again. Callbacks hold a handle instead of
 * a bare pointer and stop when the panel is gone. Progress goes to the log, with Tool::Watch
 * timing the steps.
 */
#include "server/devpanels/demoLogin.h"

#include "platform/engine/action_queue.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/http/json_fields.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "sdk/BrenloApp.h"
#include "server/Network.h"
#include "server/Tool.h"

namespace {

// An empty result equals no number, so a reply without a code matches none of the comparisons
// below.
std::optional<std::int64_t> CodeOf(const eng::Json& reply) { return eng::JsonInt(reply, "code"); }

}  // namespace

// The three methods registered here can be called by name; no step of the login chain calls them.
// The client is the shared instance, which the panel does not own.
demoLogin::demoLogin() : network(&BrenloFW::Network::instance) {
    RegisterMethod("SetBuildData", [this] { SetBuildData(); });
    RegisterMethod("EnterGameToMain", [this] { EnterGameToMain(); });
    RegisterMethod("CloseUI", [this] { CloseUI(); });
}

void demoLogin::Deserialize(const eng::TemplateFields& f) {
    progress = f.ComponentRef<eng::Slider>("progress");
    timer = f.Float("timer", timer);
    txtTips = f.ComponentRef<eng::Text>("txtTips");
    txtVersion = f.ComponentRef<eng::Text>("txtVersion");
}

void demoLogin::Start() {
    // The answer may come after the panel is destroyed; the handle then yields null and nothing
    // runs.
    eng::Ref<demoLogin> self(this);
    BrenloSDK::BrenloApp::GetInitState(BrenloSDK::SDKCallbackListener::Create(
        eng::OnMainThread([self](const std::string&, bool, const std::string&, const std::string&) {
            if (demoLogin* d = self.Get()) d->Result();
        })));
}

void demoLogin::Update() { eng::MainThreadQueue().RunOne(); }

void demoLogin::Result() {
    eng::Log("拿到数据");
    SdkLogin();
    eng::Log("StarLogin");
}

void demoLogin::SdkLogin() {
    // Watch reports the time since the previous Watch, so a message names the step now starting
    // and measures the one before: LoginServer called 800 ms after this line logs "LoginServer
    // total: 800 ms". A cost of -1 lets even 0 ms be logged.
    BrenloFW::Tool::Watch("SdkLogin", -1);
    eng::Log("游客登录中...");
    eng::Ref<demoLogin> self(this);
    auto onSuccess = eng::OnMainThread([self](int, const std::string& uid) {
        eng::Log("游客登录成功");
        if (demoLogin* d = self.Get()) d->LoginServer(uid);
    });
    auto onFail = eng::OnMainThread([self](int, const std::string&) {
        demoLogin* d = self.Get();
        if (!d) return;
        d->SdkLogin();
        eng::Log("游客登录失败");
    });
    BrenloSDK::BrenloApp::GuestLogin(BrenloSDK::OnLoginListener::Create(onSuccess, onFail));
}

void demoLogin::LoginServer(const std::string& uid) {
    BrenloFW::Tool::Watch("LoginServer");
    eng::Ref<demoLogin> self(this);
    // uid is captured by value because the reference parameter may no longer be valid when the
    // reply arrives.
    network->Login(uid, uid, [self, uid](bool ok, const eng::Json& reply) {
        demoLogin* d = self.Get();
        if (!d) return;
        if (!ok) {
            eng::Log("登录失败  isOkFalse");
            return d->LoginServer(uid);
        }
        const std::optional<std::int64_t> code = CodeOf(reply);
        // ok tells whether the request succeeded, the code what the server decided. Code 1
        // continues to the server list; -1 leads to registration, which returns here on success.
        if (code == 1) {
            BrenloFW::Tool::Watch("Getting the server list...");
            d->GetServer();
        } else if (code == -1) {
            eng::Log("登录失败   value  -1  需要注册");
            d->Register(uid);
        }
    });
}

void demoLogin::Register(const std::string& uid) {
    eng::Ref<demoLogin> self(this);
    network->Register(uid, uid, [self, uid](bool ok, const eng::Json& reply) {
        demoLogin* d = self.Get();
        if (!d) return;
        // Registering does not continue the chain itself; the new account still has to log in.
        if (ok && CodeOf(reply) == 1) return d->LoginServer(uid);
        eng::Log("logon Value -1");
        // The account exists already: log in to it rather than register again.
        if (ok && CodeOf(reply) == -2) return d->LoginServer(uid);
        d->Register(uid);
    });
}

void demoLogin::GetServer() {
    BrenloFW::Tool::Watch("Get server ...");
    eng::Ref<demoLogin> self(this);
    // The reply's content is not read here: only its success matters for moving on.
    network->GetServerList([self](bool ok, const eng::Json&) {
        demoLogin* d = self.Get();
        if (!d) return;
        if (ok) {
            BrenloFW::Tool::Watch("Get server success...");
            d->SetServer();
        } else {
            BrenloFW::Tool::Watch("Get server repeat...");
            d->GetServer();
        }
    });
}

void demoLogin::SetServer() {
    eng::Ref<demoLogin> self(this);
    // The server is fixed to "s4", whatever the list contained.
    network->Login_Server("s4", [self](bool ok, const eng::Json&) {
        demoLogin* d = self.Get();
        if (!d) return;
        if (!ok) return d->SetServer();
        // The nickname comes from the client's user data, not from the reply passed to this
        // callback.
        eng::Log("nickname = " + d->network->userdata.nickname);
        d->GetData();
    });
}

// Last step of the chain: it logs the time since the previous Watch and starts no further request.
void demoLogin::GetData() { BrenloFW::Tool::Watch("Load data..."); }

void demoLogin::SetBuildData() {
    eng::Ref<demoLogin> self(this);
    network->GetServerTime([self](bool ok, const eng::Json&) {
        demoLogin* d = self.Get();
        if (!d) return;
        if (ok) BrenloFW::Tool::Watch("Get use First build time");
        else d->SetBuildData();
    });
}

void demoLogin::EnterGameToMain() { BrenloSDK::BrenloApp::CreateBanner(320, 50, false, 10, 0); }

// Hides the panel without destroying it.
void demoLogin::CloseUI() { gameObject().SetActive(false); }
