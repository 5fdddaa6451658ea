#include "core/GameManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

#include "core/GetSDKinfo.h"
#include "core/TimeManager.h"
#include "core/TweenKit.h"
#include "core/UIBase.h"
#include "core/UIManager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/tween/tweens.h"
#include "sdk/BrenloApp.h"

namespace {

using AtlasField = std::shared_ptr<eng::SpriteAtlas>;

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
        AtlasField* field = GameManager::AtlasByName(name, icons);
        *field = eng::Resources::LoadAtlas(std::string(prefix) + std::string(name));
    }
}

constexpr float kClickSourceLife = 0.5f;
constexpr float kMusicDelay = 0.5f;

}  // namespace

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

void GameManager::Start() {
    eng::Ref<GameManager> self(this);
    TweenKit::DoDelay(transform(), kMusicDelay).OnComplete([self] {
        if (GameManager* gm = self.Get()) gm->addMusic(nullptr, gm->bgm);
    });
    InitSDK();
    StartCoroutine(LoadInfo());
}

void GameManager::Update() { AdsCallBack.RunOne(); }

void GameManager::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

eng::SceneObject& GameManager::ClickHost() {
    if (gameObject().ChildCount() > 0) return *gameObject().GetChild(0);
    if (!warnedNoClickHost_) {
        warnedNoClickHost_ = true;
        eng::LogWarning("GameManager: " + gameObject().Path() + " has no child for click sounds; using itself");
    }
    return gameObject();
}

void GameManager::addBtnMusic(const eng::Ref<eng::SceneObject>& /*trf*/, const std::shared_ptr<eng::AudioClip>& clip) {
    if (!UIBase::playerData.music) return;
    auto* source = ClickHost().AddComponent<eng::AudioSource>();
    source->clip = clip;
    source->Play();
    eng::Ref<eng::AudioSource> ref(source);
    eng::Tweens::Delay(kClickSourceLife).SetTarget(source).OnComplete([ref] {
        if (eng::AudioSource* s = ref.Get(); s && !s->IsDestroying()) eng::engine().Destroy(s);
    });
}

void GameManager::addMusic(const eng::Ref<eng::SceneObject>& /*trf*/, const std::shared_ptr<eng::AudioClip>& clip) {
    if (!UIBase::playerData.music) return;
    auto* source = gameObject().AddComponent<eng::AudioSource>();
    source->loop = true;
    source->clip = clip;
    source->Play();
    musibg = source;
}

void GameManager::StopAudio() {
    PlayerData& data = UIBase::playerData;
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
    BrenloSDK::BrenloApp::GetInitState(BrenloSDK::SDKCallbackListener::Create(
        [self](std::string adid, bool is_organic, std::string network, std::string adgroup) {
            AdsCallBack.Enqueue([self, adid = std::move(adid), is_organic, network = std::move(network),
                                 adgroup = std::move(adgroup)] {
                if (GameManager* gm = self.Get()) gm->Result(adid, is_organic, network, adgroup);
            });
        }));
}

void GameManager::Result(const std::string& adid, bool is_organic, const std::string& network,
                         const std::string& /*adgroup*/) {
    UIBase::playerData.isZRL = is_organic;
    isbool = is_organic;
    AdsCallBack.Enqueue([] { BrenloSDK::BrenloApp::CreateBanner(320, 50, false, 10, 0); });
    GetSDKinfo::adid = adid;
    GetSDKinfo::useName = adid;
    GetSDKinfo::passWord = adid;
    std::string chanel;
    for (char c : network)
        if (c != ' ') chanel += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    GetSDKinfo::chanel = std::move(chanel);
    GetSDKinfo::isZrl = is_organic;
    SdkLogin();
}

void GameManager::SdkLogin() {
    eng::Ref<GameManager> self(this);
    auto onSuccess = [self](int /*code*/, std::string uid) {
        AdsCallBack.Enqueue([self, uid = std::move(uid)] {
            eng::Log("EEEE");
            if (GameManager* gm = self.Get()) gm->LoginServer(uid);
        });
    };
    auto onFail = [self](int /*code*/, std::string /*error*/) {
        AdsCallBack.Enqueue([self] {
            eng::Log("游客登录失败");
            if (GameManager* gm = self.Get()) gm->SdkLogin();
        });
    };
    BrenloSDK::BrenloApp::GuestLogin(BrenloSDK::OnLoginListener::Create(onSuccess, onFail));
}

void GameManager::LoginServer(const std::string& uid) {
    eng::Log("GameManager: guest " + uid + " signed in; the game-server login is not wired yet");
}

UIManager* GameManager::uimanager() const {
    eng::SceneObject* host = manager.Get();
    return host ? host->GetComponent<UIManager>() : nullptr;
}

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
    InitGameManager();
}

void GameManager::InitGameManager() {
    if (eng::SceneObject* existing = eng::engine().Find("GameManager")) {
        manager = existing;
        return;
    }
    eng::SceneObject* host = eng::engine().CreateObject("GameManager");
    manager = host;
    host->AddComponent<UIManager>();
    host->AddComponent<TimeManager>();
}
