#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/UIPanelType.h"
#include "platform/engine/action_queue.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

namespace eng {
class AudioSource;
}
namespace BrenloFW {
class Network;  // the game-server client
}
class UIManager;

// Starts the game and is the hub every panel reaches through statics: the sprite atlases,
// the main-thread queue, the promotional rotation list and the organic-install flag.
// It lives on a carrier object of the first scene (not named "GameManager": that name
// belongs to the host object it creates for UIManager and TimeManager). The carrier's
// first child takes the one-shot click sources.
//
// Start-up: at creation the sounds and the rotation list; on the first frame the music
// after 0.5 s, the SDK init state and LoadInfo (five atlas steps, one frame apart), which
// ends by creating the host object. Each frame it runs at most one queued action.
//
// Once the SDK has answered, the guest login and then the game-server login chain run on
// the main thread. Every repeat of a step waits first: 1 s, doubling up to 60 s, back to
// 1 s when the guest login or the chain has succeeded; each kind of failure is logged once.
class GameManager final : public eng::Component {
public:
    GameManager();

    // [Instance]
    eng::Ref<eng::SceneObject> manager;  // host object "GameManager", set by InitGameManager
    eng::Ref<eng::SceneObject> Trf;      // "EventSystem"; callers hand it to addBtnMusic
    std::shared_ptr<eng::AudioClip> bgm;         // "Music/BGM(1)"
    std::shared_ptr<eng::AudioClip> huanzhuang;  // "Music/change", item cells
    std::shared_ptr<eng::AudioClip> btn;         // "Music/btn", buttons
    eng::Ref<eng::AudioSource> musibg;           // looping music source, made by addMusic
    BrenloFW::Network& network;                  // the game-server client, Network::instance

    // [Statics]
    static inline eng::Ref<GameManager> instance;

    // Worn textures, "Atlas_Apparel/" + name.
    static inline std::shared_ptr<eng::SpriteAtlas> AfterHair, BeforHair, Bib, Body, Chatbox, Decorate, Dress, Effect,
        Eye, Eyebrow, Face, Headdress, Knapsack, Loosecoat, Mouth, Pets, Shirt, Shoes, ShortSkirt, Socks, Textutebg,
        Trousers, Wing;
    // List icons, "Atlas/" + name.
    static inline std::shared_ptr<eng::SpriteAtlas> a_AfterHair, a_BeforHair, a_Bib, a_Body, a_Chatbox, a_Decorate,
        a_Dress, a_Effect, a_Eye, a_Eyebrow, a_Face, a_Headdress, a_Knapsack, a_Loosecoat, a_Mouth, a_Pets, a_Shirt,
        a_Shoes, a_ShortSkirt, a_Socks, a_Textutebg, a_Trousers, a_Wing;
    static inline std::shared_ptr<eng::SpriteAtlas> purityAtlas;   // "Atlas_Brush/Brush_purity"
    static inline std::shared_ptr<eng::SpriteAtlas> veinAtlas;     // "Atlas_Brush/Brush_vein"
    static inline std::shared_ptr<eng::SpriteAtlas> DIY_pet;       // "Atlas_Brush/Brush_pet"
    static inline std::shared_ptr<eng::SpriteAtlas> playerHeadId;  // "imghead/playerHeadAtls"

    static inline std::vector<UIPanelType> jumpTipList;
    static inline std::int32_t JumpTipUI = 0;
    // The engine's main-thread queue: any thread enqueues; one action runs per frame, oldest first.
    static inline eng::ActionQueue& AdsCallBack = eng::MainThreadQueue();
    static inline bool isbool = true;  // organic install

    // The static field of one of the 23 atlas names ("Body", "Pets"...): the list icons
    // (a_ fields) or the worn textures; nullptr for another name.
    static std::shared_ptr<eng::SpriteAtlas>* AtlasByName(std::string_view name, bool icons);

    // [Engine callbacks]
    void Awake() override;      // runs when created: sounds, rotation list, EventSystem, instance
    void Start() override;      // runs on the first frame: music delay, SDK init state, LoadInfo
    void Update() override;     // runs each frame: one action of AdsCallBack
    void OnDestroy() override;

    // [Sounds] Both only while PlayerData::music is on; `trf` plays no part.
    // One play of `clip` on a new source on the carrier's first child, gone 0.5 s later.
    void addBtnMusic(const eng::Ref<eng::SceneObject>& trf, const std::shared_ptr<eng::AudioClip>& clip);
    // A looping source with `clip` on the carrier, kept in musibg.
    void addMusic(const eng::Ref<eng::SceneObject>& trf, const std::shared_ptr<eng::AudioClip>& clip);
    // Flips PlayerData::music and stops or plays the music (making the source when music was
    // off at start-up). Does not save the record.
    void StopAudio();

    // [Start-up chain] Each step sends one request; its answer picks the next step (table in
    // the .cpp). A guest login success starts a new chain; steps of an older one stop.
    void InitSDK();
    void SdkLogin();
    void LoginServer(const std::string& uid);  // uid: the SDK's guest user id, also the password
    void Register(const std::string& uid);
    void GetServer();
    void SetServer();
    void GetData();
    void SetBuildData();
    void SetServerData();
    // The SDK init result, on the main thread (its listener only queues it). `adgroup` is unused.
    void Result(const std::string& adid, bool is_organic, const std::string& network, const std::string& adgroup);

    UIManager* uimanager() const;
    eng::Routine LoadInfo();
    void InitGameManager();

    // Seconds waited before each repeat: 1 s doubling to kMaxRepeatWait.
    static constexpr float kFirstRepeatWait = 1.0f;
    static constexpr float kMaxRepeatWait = 60.0f;

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

private:
    // The wait before the next repeat of one loop; Reset after a success.
    class RepeatWait {
    public:
        float Next();
        void Reset() { next_ = kFirstRepeatWait; }

    private:
        float next_ = kFirstRepeatWait;
    };
    using Step = std::function<void(GameManager&)>;

    eng::SceneObject& ClickHost();
    void StartChain(const std::string& uid);
    void GuestLoginFailed();
    // Goes on to the chain step `name`: at once when it has not run in this chain (progress:
    // the wait starts again at 1 s), else after the chain's next wait.
    void Go(const char* name, Step step);
    void RunLater(float seconds, Step step);
    void ChainEnded();
    // Logs `line` only for the first failure of `kind` in this chain.
    void LogFailure(const std::string& kind, const std::string& line);
    // Wraps a request callback: it runs with the live manager, and only while its chain is
    // still the current one.
    template <class F>
    auto InChain(F f);

    bool warnedNoClickHost_ = false;
    RepeatWait guestWait_;
    RepeatWait chainWait_;
    std::uint64_t chain_ = 0;
    std::set<std::string> stepsRun_;        // steps of the current chain that ran
    std::set<std::string> failuresLogged_;  // failure kinds logged in this chain
};
