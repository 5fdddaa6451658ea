/*
 * Starts a game session along two independent paths. One is the LoadInfo coroutine, which fills
 * the static atlas fields and then finds or creates the object that holds UIManager. The other
 * runs from InitSDK through Result and SdkLogin to StartChain, after which the server steps call
 * one another until ChainEnded. Delayed and asynchronous work holds an eng::Ref to the manager and
 * does nothing once it is gone. Server steps also compare chain_, so answers belonging to an
 * earlier login are dropped.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

#include "core/GetSDKinfo.h"
#include "core/PlayerData.h"
#include "core/TimeManager.h"
#include "core/TweenKit.h"
#include "core/UIBase.h"
#include "core/UIManager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/http/json_fields.h"
#include "platform/tween/tweens.h"
#include "sdk/BrenloApp.h"
#include "server/Network.h"

namespace {

using AtlasField = std::shared_ptr<eng::SpriteAtlas>;

// Ties a name to two static GameManager fields, the worn atlas and the icon atlas. They are
// pointers to the fields, so a load writes straight into them.
struct AtlasName {
    std::string_view name;
    AtlasField* worn;
    AtlasField* icons;
};

// The 23 atlas names: the 18 doll slots plus Pets, Textutebg, Effect, Decorate, Chatbox.
const std::array<AtlasName, 23>& AtlasNames() {
    using G = GameManager;
    static const std::array<AtlasName, 23> names = {{
        {"AfterHair", &G::AfterHair, &G::a_AfterHair},   {"BeforHair", &G::BeforHair, &G::a_BeforHair},
        {"Bib", &G::Bib, &G::a_Bib},                     {"Body", &G::Body, &G::a_Body},
        {"Chatbox", &G::Chatbox, &G::a_Chatbox},         {"Decorate", &G::Decorate, &G::a_Decorate},
        {"Dress", &G::Dress, &G::a_Dress},               {"Effect", &G::Effect, &G::a_Effect},
        {"Eye", &G::Eye, &G::a_Eye},                     {"Eyebrow", &G::Eyebrow, &G::a_Eyebrow},
        {"Face", &G::Face, &G::a_Face},                  {"Headdress", &G::Headdress, &G::a_Headdress},
        {"Knapsack", &G::Knapsack, &G::a_Knapsack},      {"Loosecoat", &G::Loosecoat, &G::a_Loosecoat},
        {"Mouth", &G::Mouth, &G::a_Mouth},               {"Pets", &G::Pets, &G::a_Pets},
        {"Shirt", &G::Shirt, &G::a_Shirt},               {"Shoes", &G::Shoes, &G::a_Shoes},
        {"ShortSkirt", &G::ShortSkirt, &G::a_ShortSkirt}, {"Socks", &G::Socks, &G::a_Socks},
        {"Textutebg", &G::Textutebg, &G::a_Textutebg},   {"Trousers", &G::Trousers, &G::a_Trousers},
        {"Wing", &G::Wing, &G::a_Wing},
    }};
    return names;
}

// One portion of LoadInfo: "<prefix><name>" into the worn or icon field of each name.
void LoadAtlases(std::string_view prefix, std::initializer_list<std::string_view> names, bool icons) {
    for (std::string_view name : names) {
        // The name must stand in AtlasNames, because AtlasByName answers null for others and the
        // result is written through directly.
        AtlasField* field = GameManager::AtlasByName(name, icons);
        *field = eng::Resources::LoadAtlas(std::string(prefix) + std::string(name));
    }
}

// Seconds from starting a click sound to removing its AudioSource.
constexpr float kClickSourceLife = 0.5f;
constexpr float kMusicDelay = 0.5f;

// A reply without "code" reads as 0, which LoginServer treats as an unknown answer and Register as
// a reason to repeat.
int CodeOf(const eng::Json& reply) { return static_cast<int>(eng::JsonInt(reply, "code", 0)); }
std::string ErrorCodeOf(const eng::Json& reply) { return std::to_string(eng::JsonInt(reply, "errorcode", 0)); }

// The counter is shared by all GameManager objects and starts at 1, so no two chains get the same
// number.
std::uint64_t NextChain() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

GameManager::GameManager() : network(BrenloFW::Network::instance) {}

AtlasField* GameManager::AtlasByName(std::string_view name, bool icons) {
    for (const AtlasName& a : AtlasNames())
        if (a.name == name) return icons ? a.icons : a.worn;
    return nullptr;
}

void GameManager::Awake() {
    jumpTipList = {UIPanelType::UILuckdraw, UIPanelType::UIDesire, UIPanelType::UIWardrobe};
    bgm = eng::Resources::LoadSound("Music/BGM(1)");
    huanzhuang = eng::Resources::LoadSound("Music/change");
    btn = eng::Resources::LoadSound("Music/btn");
    Trf = eng::engine().Find("EventSystem");
    instance = this;
}

// The music delay, the SDK query and the atlas loading are all started here without waiting for
// one another, so no order between their results may be assumed.
void GameManager::Start() {
    eng::Ref<GameManager> self(this);
    TweenKit::DoDelay(transform(), kMusicDelay).OnComplete([self] {
        if (GameManager* gm = self.Get()) gm->addMusic(nullptr, gm->bgm);
    });
    InitSDK();
    StartCoroutine(LoadInfo());
}

// The banner request that Result queues runs from here, during a frame update, rather than inside
// Result.
void GameManager::Update() { AdsCallBack.RunOne(); }

void GameManager::OnDestroy() {
    // A later GameManager may have taken over instance in its Awake; only the current holder
    // clears it.
    if (instance.Get() == this) instance.Reset();
}

eng::SceneObject& GameManager::ClickHost() {
    // Click sounds go on the first child, apart from the music source on the object itself.
    // Without a child the object serves for both, and the flag limits the warning to one.
    if (gameObject().ChildCount() > 0) return *gameObject().GetChild(0);
    if (!warnedNoClickHost_) {
        warnedNoClickHost_ = true;
        eng::LogWarning("GameManager: " + gameObject().Path() + " has no child for click sounds; using itself");
    }
    return gameObject();
}

void GameManager::addBtnMusic(const eng::Ref<eng::SceneObject>& /*trf*/, const std::shared_ptr<eng::AudioClip>& clip) {
    if (!UIBase::playerData.music) return;
    // A new source per click lets quick clicks overlap instead of cutting each other off. The
    // player's music switch silences clicks as well as music.
    auto* source = ClickHost().AddComponent<eng::AudioSource>();
    source->clip = clip;
    source->Play();
    eng::Ref<eng::AudioSource> ref(source);
    // The source may go before the delay ends, for example with its object, so the reference and
    // IsDestroying are checked to avoid destroying it twice.
    eng::Tweens::Delay(kClickSourceLife).SetTarget(source).OnComplete([ref] {
        if (eng::AudioSource* s = ref.Get(); s && !s->IsDestroying()) eng::engine().Destroy(s);
    });
}

void GameManager::addMusic(const eng::Ref<eng::SceneObject>& /*trf*/, const std::shared_ptr<eng::AudioClip>& clip) {
    // With music off no source is made and musibg stays as it was; StopAudio makes one later if it
    // is needed.
    if (!UIBase::playerData.music) return;
    auto* source = gameObject().AddComponent<eng::AudioSource>();
    source->loop = true;
    source->clip = clip;
    source->Play();
    musibg = source;
}

void GameManager::StopAudio() {
    PlayerData& data = UIBase::playerData;
    // The flag flips first because addMusic returns at once while it is off. Switching on replays
    // the existing source, or creates one when the game started with music off.
    data.music = !data.music;
    eng::AudioSource* source = musibg.Get();
    if (!data.music) {
        if (source) source->Stop();
    } else if (source) {
        source->Play();
    } else {
        addMusic(nullptr, bgm);
    }
}

void GameManager::InitSDK() {
    eng::Ref<GameManager> self(this);
    // The SDK may answer on its own thread: only queue the continuation.
    BrenloSDK::BrenloApp::GetInitState(BrenloSDK::SDKCallbackListener::Create(eng::OnMainThread(
        [self](const std::string& adid, bool is_organic, const std::string& network, const std::string& adgroup) {
            if (GameManager* gm = self.Get()) gm->Result(adid, is_organic, network, adgroup);
        })));
}

void GameManager::Result(const std::string& adid, bool is_organic, const std::string& network,
                         const std::string& /*adgroup*/) {
    UIBase::playerData.isZRL = is_organic;
    isbool = is_organic;
    // Queued for Update instead of being called here, so the login below does not wait for the
    // banner.
    AdsCallBack.Enqueue([] { BrenloSDK::BrenloApp::CreateBanner(320, 50, false, 10, 0); });
    GetSDKinfo::adid = adid;
    GetSDKinfo::useName = adid;
    GetSDKinfo::passWord = adid;
    // The network name is stored without spaces and in lower case: "My Network" becomes
    // "mynetwork". The cast to unsigned char is needed because std::tolower is undefined for
    // negative char values.
    std::string chanel;
    for (char c : network)
        if (c != ' ') chanel += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    GetSDKinfo::chanel = std::move(chanel);
    GetSDKinfo::isZrl = is_organic;
    // Comes last so that the GetSDKinfo fields are filled before any login answer can arrive.
    SdkLogin();
}

void GameManager::SdkLogin() {
    eng::Ref<GameManager> self(this);
    // Both outcomes pass through OnMainThread, so the chain state is touched on the main thread
    // only. Success starts a new chain; failure comes back to this method after a wait.
    auto onSuccess = eng::OnMainThread([self](int /*code*/, const std::string& uid) {
        eng::Log("EEEE");
        if (GameManager* gm = self.Get()) gm->StartChain(uid);
    });
    auto onFail = eng::OnMainThread([self](int /*code*/, const std::string& /*error*/) {
        if (GameManager* gm = self.Get()) gm->GuestLoginFailed();
    });
    BrenloSDK::BrenloApp::GuestLogin(BrenloSDK::OnLoginListener::Create(onSuccess, onFail));
}

void GameManager::GuestLoginFailed() {
    LogFailure("GuestLogin", "游客登录失败");
    // The retry is tied to the current chain_, so a successful login that starts a new chain in
    // the meantime cancels it.
    RunLater(guestWait_.Next(), [](GameManager& gm) { gm.SdkLogin(); });
}

void GameManager::StartChain(const std::string& uid) {
    guestWait_.Reset();
    // The new number must be set before LoginServer, since InChain captures it there. From here
    // on, answers and delayed steps of the former chain no longer match. The cleared sets let
    // steps run at once and failures be logged anew.
    chain_ = NextChain();
    stepsRun_.clear();
    failuresLogged_.clear();
    chainWait_.Reset();
    LoginServer(uid);
}

// The login chain. Each step sends one request; its answer picks the next step:
//   LoginServer    ok 1: GetServer | ok -1: Register | ok other: end | not ok: LoginServer
//   Register       ok 1 or -2: LoginServer | ok other, not ok: Register
//   GetServer      ok: SetServer | not ok: GetServer
//   SetServer      ok: GetData | not ok: SetServer
//   GetData        a save: end | no save: SetBuildData | not ok: SetServer
//                  (other area answers give no callback: the chain ends there)
//   SetBuildData   ok: SetServerData | not ok: SetBuildData
//   SetServerData  ok: end | not ok: SetServerData
// The guest user id is the account's password too, so it never reaches the log.

template <class F>
auto GameManager::InChain(F f) {
    // Captures the chain number by value when the request is sent and compares it when the answer
    // comes. The generic argument list lets one wrapper fit callbacks of different shapes, such as
    // the extra record that GetData receives.
    return [self = eng::Ref<GameManager>(this), chain = chain_, f = std::move(f)](auto&&... args) {
        GameManager* gm = self.Get();
        if (gm && gm->chain_ == chain) f(*gm, std::forward<decltype(args)>(args)...);
    };
}

void GameManager::LoginServer(const std::string& uid) {
    // Recorded before sending, so that a return to this step through Go counts as a repeat and
    // waits.
    stepsRun_.insert("LoginServer");
    network.Login(uid, uid, InChain([uid](GameManager& gm, bool ok, const eng::Json& reply) {
        auto again = [uid](GameManager& g) { g.LoginServer(uid); };
        if (!ok) {
            gm.LogFailure("Login:" + ErrorCodeOf(reply), "登录失败  isOkFalse");
            return gm.Go("LoginServer", again);
        }
        switch (CodeOf(reply)) {
            case 1:
                eng::Log("进入游戏");
                return gm.Go("GetServer", [](GameManager& g) { g.GetServer(); });
            case -1:
                gm.LogFailure("Login:-1", "登录失败   value  -1  需要注册");
                // Registration uses the same uid and leads back here. LoginServer has already run
                // by then, so this second login comes after a wait.
                return gm.Go("Register", [uid](GameManager& g) { g.Register(uid); });
            default:
                // An answer the game does not know: it plays on without the server.
                return gm.ChainEnded();
        }
    }));
}

void GameManager::Register(const std::string& uid) {
    stepsRun_.insert("Register");
    network.Register(uid, uid, InChain([uid](GameManager& gm, bool ok, const eng::Json& reply) {
        auto login = [uid](GameManager& g) { g.LoginServer(uid); };
        auto again = [uid](GameManager& g) { g.Register(uid); };
        if (!ok) {
            gm.LogFailure("Register:" + ErrorCodeOf(reply),
                          "GameManager: registration failed (" + ErrorCodeOf(reply) + "); trying again");
            return gm.Go("Register", again);
        }
        const int code = CodeOf(reply);
        if (code == 1) return gm.Go("LoginServer", login);
        gm.LogFailure("Register:" + std::to_string(code), "logon Value -1");
        // The two lambdas have different types, so both are converted to Step to give the
        // conditional expression one type. Code -2 goes back to login; other codes, including a
        // missing one, repeat the registration.
        gm.Go(code == -2 ? "LoginServer" : "Register", code == -2 ? Step(login) : Step(again));
    }));
}

void GameManager::GetServer() {
    stepsRun_.insert("GetServer");
    network.GetServerList(InChain([](GameManager& gm, bool ok, const eng::Json& reply) {
        if (!ok) {
            gm.LogFailure("GetServer:" + ErrorCodeOf(reply),
                          "GameManager: the area list failed (" + ErrorCodeOf(reply) + "); trying again");
            return gm.Go("GetServer", [](GameManager& g) { g.GetServer(); });
        }
        eng::Log("获取服务器");
        // Only the success of the request matters; the list it returns does not choose the area.
        gm.Go("SetServer", [](GameManager& g) { g.SetServer(); });
    }));
}

void GameManager::SetServer() {
    stepsRun_.insert("SetServer");
    // The area is fixed as "s4", whatever GetServer received.
    network.Login_Server("s4", InChain([](GameManager& gm, bool ok, const eng::Json& reply) {
        if (!ok) {
            gm.LogFailure("SetServer:" + ErrorCodeOf(reply),
                          "GameManager: the area login failed (" + ErrorCodeOf(reply) + "); trying again");
            return gm.Go("SetServer", [](GameManager& g) { g.SetServer(); });
        }
        eng::Log("nickname = " + gm.network.userdata.nickname);
        gm.Go("GetData", [](GameManager& g) { g.GetData(); });
    }));
}

void GameManager::GetData() {
    stepsRun_.insert("GetData");
    // The downloaded record is not used: the player's own save file stays the truth.
    network.LoadData<PlayerData>(
        InChain([](GameManager& gm, bool ok, const eng::Json& reply, const std::optional<PlayerData>&) {
            if (!ok) {
                gm.LogFailure("GetData:" + ErrorCodeOf(reply), "get data fail ..." + reply.dump());
                // A failed load goes back to the area login rather than repeating the load alone.
                // Both steps have run by then, so each of them waits its turn.
                return gm.Go("SetServer", [](GameManager& g) { g.SetServer(); });
            }
            // A null reply means that the account has no save yet, and only then do the two
            // remaining steps run.
            if (!reply.is_null()) return gm.ChainEnded();
            gm.Go("SetBuildData", [](GameManager& g) { g.SetBuildData(); });
        }));
}

void GameManager::SetBuildData() {
    // insert reports true only for a name not yet in the set, so the line is logged once per chain
    // although the step may repeat.
    if (stepsRun_.insert("SetBuildData").second) eng::Log("获取服务器时间");
    network.GetServerTime(InChain([](GameManager& gm, bool ok, const eng::Json& reply) {
        if (!ok) {
            gm.LogFailure("SetBuildData:" + ErrorCodeOf(reply),
                          "GameManager: the server time failed (" + ErrorCodeOf(reply) + "); trying again");
            return gm.Go("SetBuildData", [](GameManager& g) { g.SetBuildData(); });
        }
        // The time itself is not used; a successful answer just opens the way to the upload.
        gm.Go("SetServerData", [](GameManager& g) { g.SetServerData(); });
    }));
}

void GameManager::SetServerData() {
    if (stepsRun_.insert("SetServerData").second)
        eng::Log("network.userdata.nickname======>" + network.userdata.nickname);
    // Uploads the session's userdata, not the PlayerData record that GetData asks for.
    network.SaveData(network.userdata, InChain([](GameManager& gm, bool ok, const eng::Json& reply) {
        if (!ok) {
            gm.LogFailure("SetServerData:" + ErrorCodeOf(reply),
                          "GameManager: the session upload failed (" + ErrorCodeOf(reply) + "); trying again");
            return gm.Go("SetServerData", [](GameManager& g) { g.SetServerData(); });
        }
        gm.ChainEnded();
    }));
}

// Returns the present wait and doubles the next one up to the cap: starting from w, the calls give
// w, 2w, 4w and so on until kMaxRepeatWait.
float GameManager::RepeatWait::Next() {
    const float wait = next_;
    next_ = std::min(kMaxRepeatWait, next_ * 2);
    return wait;
}

// A step that is new to this chain runs at once and resets the wait; one that has run before is
// delayed. A login answered with -1 thus registers immediately, but the login after that waits.
// Since all steps share one growing wait, a loop such as LoginServer and Register slows down
// instead of flooding the server.
void GameManager::Go(const char* name, Step step) {
    if (stepsRun_.count(name) == 0) {
        chainWait_.Reset();
        return step(*this);
    }
    RunLater(chainWait_.Next(), std::move(step));
}

void GameManager::RunLater(float seconds, Step step) {
    eng::Ref<GameManager> self(this);
    // Taken when the delay is set up, so a step scheduled by an older chain finds a different
    // number and does nothing.
    const std::uint64_t chain = chain_;
    eng::Tweens::Delay(seconds).SetTarget(this).OnComplete([self, chain, step = std::move(step)] {
        GameManager* gm = self.Get();
        if (gm && gm->chain_ == chain) step(*gm);
    });
}

// chain_ keeps its value; only the records of waits, failures and steps are cleared, ready for
// another login.
void GameManager::ChainEnded() {
    chainWait_.Reset();
    failuresLogged_.clear();
    stepsRun_.clear();
}

void GameManager::LogFailure(const std::string& kind, const std::string& line) {
    // The kind usually carries the error code, so "Login:5" is logged once however often it
    // repeats, while a later "Login:7" gets its own line.
    if (failuresLogged_.insert(kind).second) eng::Log(line);
}

// Null until InitGameManager has set manager, and also when that object has no UIManager, so
// callers have to test the result.
UIManager* GameManager::uimanager() const {
    eng::SceneObject* host = manager.Get();
    return host ? host->GetComponent<UIManager>() : nullptr;
}

// Loads the 23 worn atlases in portions of 8 and 15, then the 23 icon atlases in portions of 14
// and 9. The waits between them give control back to the engine, so the work is not one long
// block. Code running meanwhile may find later fields not yet filled.
eng::Routine GameManager::LoadInfo() {
    LoadAtlases("Atlas_Apparel/", {"AfterHair", "BeforHair", "Bib", "Body", "Chatbox", "Decorate", "Dress", "Effect"},
                false);
    co_await eng::WaitSeconds(0);
    LoadAtlases("Atlas_Apparel/",
                {"Eye", "Eyebrow", "Face", "Headdress", "Knapsack", "Loosecoat", "Mouth", "Pets", "Shirt", "Shoes",
                 "ShortSkirt", "Socks", "Textutebg", "Trousers", "Wing"},
                false);
    co_await eng::WaitSeconds(0);
    LoadAtlases("Atlas/",
                {"AfterHair", "BeforHair", "Bib", "Body", "Chatbox", "Decorate", "Dress", "Effect", "Eye", "Eyebrow",
                 "Face", "Headdress", "Knapsack", "Loosecoat"},
                true);
    co_await eng::WaitSeconds(0);
    LoadAtlases("Atlas/",
                {"Mouth", "Pets", "Shirt", "Shoes", "ShortSkirt", "Socks", "Textutebg", "Trousers", "Wing"}, true);
    co_await eng::WaitSeconds(0);
    purityAtlas = eng::Resources::LoadAtlas("Atlas_Brush/Brush_purity");
    veinAtlas = eng::Resources::LoadAtlas("Atlas_Brush/Brush_vein");
    DIY_pet = eng::Resources::LoadAtlas("Atlas_Brush/Brush_pet");
    playerHeadId = eng::Resources::LoadAtlas("imghead/playerHeadAtls");
    // Kept last so that a UIManager created here starts with the atlas fields already assigned.
    InitGameManager();
}

void GameManager::InitGameManager() {
    // An object already bearing this name is taken as it is, and no components are added to it.
    if (eng::SceneObject* existing = eng::engine().Find("GameManager")) {
        manager = existing;
        return;
    }
    eng::SceneObject* host = eng::engine().CreateObject("GameManager");
    // Set before the components are added, so code that runs while they are being created can
    // already reach the host through manager.
    manager = host;
    host->AddComponent<UIManager>();
    host->AddComponent<TimeManager>();
}
