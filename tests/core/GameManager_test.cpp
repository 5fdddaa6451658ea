/*
 * Runs a GameManager inside a test engine, frame by frame, and checks what it loads, plays and
 * queues. Boot builds the scene and adds the component, and Step then moves time, so the expected
 * values are tied to exact frame counts. GameManager keeps much of its state in statics, which the
 * fixture clears before and after a test. The SDK tests add a second clock: answers arrive when
 * SdkAnswers moves it, and take effect in a later Step that drains AdsCallBack.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/GameManager.h"
#include "core/GetSDKinfo.h"
#include "core/TimeManager.h"
#include "core/UIBase.h"
#include "core/UIManager.h"
#include "core_test_support.h"
#include "platform/android/desktop_sdk.h"
#include "platform/audio/audio_source.h"
#include "tests/support/game_statics.h"

namespace {

using coretest::EngineTest;

// These 23 names are lookup keys for AtlasByName, so their odd spellings must stay as they are.
// The result is dereferenced unchecked in the helpers below.
const char* const kAtlasNames[] = {"AfterHair", "BeforHair", "Bib",      "Body",      "Chatbox",    "Decorate",
                                   "Dress",     "Effect",    "Eye",      "Eyebrow",   "Face",       "Headdress",
                                   "Knapsack",  "Loosecoat", "Mouth",    "Pets",      "Shirt",      "Shoes",
                                   "ShortSkirt", "Socks",    "Textutebg", "Trousers", "Wing"};

void ResetGameStatics() {
    testsupport::ResetGameStatics();
    for (const char* name : kAtlasNames) {
        *GameManager::AtlasByName(name, true) = nullptr;
        *GameManager::AtlasByName(name, false) = nullptr;
    }
    GameManager::purityAtlas = GameManager::veinAtlas = GameManager::DIY_pet = GameManager::playerHeadId = nullptr;
    GetSDKinfo::adid = GetSDKinfo::useName = GetSDKinfo::passWord = GetSDKinfo::chanel = "";
    GetSDKinfo::isZrl = false;
}

class GameManagerTest : public EngineTest {
protected:
    // Clearing at both ends keeps tests independent of their order. The destructor body runs
    // before the EngineTest base is torn down, so the statics are emptied while the engine still
    // exists.
    GameManagerTest() { ResetGameStatics(); }
    ~GameManagerTest() override { ResetGameStatics(); }

    // The first scene's carrier: GameManager on "Game", click sources on its child "Sounds".
    // With `withHost` an empty host object "GameManager" exists already, so no session
    // manager starts and replaces the player record the test set up.
    GameManager& Boot(bool withHost = true) {
        if (withHost) engine_.CreateObject("GameManager");
        engine_.CreateObject("EventSystem");
        eng::SceneObject* carrier = engine_.CreateObject("Game");
        engine_.CreateObject("Sounds", carrier);
        // The component goes on last because its creation work looks up EventSystem and loads the
        // clips at once: the first test reads both without a single Step.
        return *carrier->AddComponent<GameManager>();
    }
    static std::size_t Sources(eng::SceneObject& o) { return o.GetComponentsInChildren<eng::AudioSource>(true).size(); }
    // Counts components on the object itself, so click sources on the child Sounds do not blur the
    // check for background music. Sources above searches the children too.
    static std::size_t OwnSources(eng::SceneObject& o) {
        std::size_t n = 0;
        for (const auto& c : o.components()) n += dynamic_cast<eng::AudioSource*>(c.get()) != nullptr;
        return n;
    }
    // Must run before Boot, since the clips are loaded when the component is created.
    void WriteSounds() {
        for (const char* s : {"Music/BGM(1)", "Music/change", "Music/btn"}) WriteSound(s);
    }
};

TEST_F(GameManagerTest, AtCreationItLoadsTheSoundsAndPublishesItself) {
    WriteSounds();
    GameManager& gm = Boot();
    EXPECT_EQ(GameManager::instance.Get(), &gm);
    ASSERT_TRUE(gm.bgm && gm.huanzhuang && gm.btn);
    EXPECT_EQ(gm.btn->path.find("btn") != std::string::npos, true);
    EXPECT_EQ(gm.Trf.Get(), engine_.Find("EventSystem"));
    EXPECT_EQ(GameManager::jumpTipList,
              (std::vector<UIPanelType>{UIPanelType::UILuckdraw, UIPanelType::UIDesire, UIPanelType::UIWardrobe}));
}

TEST_F(GameManagerTest, QueuedActionsFromAWorkerRunOnePerFrameInOrder) {
    Boot();
    constexpr int kActions = 200;
    std::vector<int> ran;  // touched on the main thread only, by the actions
    std::atomic<bool> started{false};
    std::thread worker([&] {
        started = true;
        for (int i = 0; i < kActions; ++i) {
            // The index is captured by value because the action runs in a later frame, when the
            // loop has moved on.
            GameManager::AdsCallBack.Enqueue([&ran, i] { ran.push_back(i); });
            if (i % 16 == 0) std::this_thread::yield();
        }
    });
    while (!started) std::this_thread::yield();
    std::size_t before = 0;
    // The frame limit turns a lost action into a failed size check instead of an endless loop.
    for (int frame = 0; frame < 100000 && ran.size() < kActions; ++frame) {
        Step();
        ASSERT_LE(ran.size(), before + 1) << "more than one action in frame " << frame;
        before = ran.size();
    }
    worker.join();
    // After the join nothing more is enqueued, and at one action per frame kActions frames are
    // enough for any remainder.
    Step(kActions);  // whatever the worker had left
    ASSERT_EQ(ran.size(), std::size_t(kActions));
    for (int i = 0; i < kActions; ++i) ASSERT_EQ(ran[std::size_t(i)], i);

    // Three enqueued within one frame run on the next three frames, oldest first.
    std::vector<char> order;
    for (char c : {'a', 'b', 'c'}) GameManager::AdsCallBack.Enqueue([&order, c] { order.push_back(c); });
    for (std::size_t expected = 1; expected <= 3; ++expected) {
        Step();
        EXPECT_EQ(order.size(), expected);
    }
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'c'}));
}

// Loading is spread over frames, and the host object marks its end: it must still be absent before
// the fifth Step and be there after it.
TEST_F(GameManagerTest, AtlasesLoadInFiveFramesThenTheHostObjectAppears) {
    for (const char* name : kAtlasNames) {
        WriteAtlas(std::string("Atlas_Apparel/") + name);
        WriteAtlas(std::string("Atlas/") + name);
    }
    for (const char* path : {"Atlas_Brush/Brush_purity", "Atlas_Brush/Brush_vein", "Atlas_Brush/Brush_pet",
                             "imghead/playerHeadAtls"})
        WriteAtlas(path);
    GameManager& gm = Boot(/*withHost=*/false);

    auto loaded = [] {
        int worn = 0, icons = 0;
        for (const char* name : kAtlasNames) {
            worn += *GameManager::AtlasByName(name, false) != nullptr;
            icons += *GameManager::AtlasByName(name, true) != nullptr;
        }
        return std::pair{worn, icons};
    };
    // Running totals of worn atlases and icons, not amounts per frame: 8 worn, then 15 more to
    // reach 23, then 14 icons, then the other 9. The fifth frame leaves both totals alone.
    const std::pair<int, int> perFrame[] = {{8, 0}, {23, 0}, {23, 14}, {23, 23}, {23, 23}};
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(engine_.Find("GameManager"), nullptr) << "frame " << frame;
        Step();
        EXPECT_EQ(loaded(), perFrame[frame]) << "after frame " << frame + 1;
    }
    ASSERT_TRUE(GameManager::purityAtlas && GameManager::veinAtlas && GameManager::DIY_pet && GameManager::playerHeadId);
    // Both folders hold files of the same names, so the path is what shows that the two sets were
    // not swapped.
    EXPECT_EQ(GameManager::a_Body->path, "Atlas/Body");
    EXPECT_EQ(GameManager::Pets->path, "Atlas_Apparel/Pets");
    EXPECT_EQ(GameManager::a_Body->spriteCount(), 2);

    eng::SceneObject* host = engine_.Find("GameManager");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(gm.manager.Get(), host);
    EXPECT_NE(host->GetComponent<UIManager>(), nullptr);
    EXPECT_NE(host->GetComponent<TimeManager>(), nullptr);
    EXPECT_EQ(gm.uimanager(), host->GetComponent<UIManager>());
}

// Six frames go one past the five loading frames, so a second host would have been made by then.
// The kept host gets no UIManager added either.
TEST_F(GameManagerTest, AnExistingHostObjectIsKeptAndNoSecondIsMade) {
    GameManager& gm = Boot();
    eng::SceneObject* existing = engine_.Find("GameManager");
    Step(6);
    EXPECT_EQ(gm.manager.Get(), existing);
    EXPECT_EQ(existing->GetComponent<UIManager>(), nullptr);
    int hosts = 0;
    // The roots are counted by hand because Find returns a single object and could not reveal a
    // duplicate.
    for (eng::SceneObject* root : engine_.Roots()) hosts += root->name() == "GameManager";
    EXPECT_EQ(hosts, 1);
}

// The clicks come at 0.10 and 0.30 s, so their sources are due to go at 0.60 and 0.80 s. The
// checks sit at least 0.05 s away from those moments, which keeps float rounding from deciding the
// result.
TEST_F(GameManagerTest, EachClickGetsItsOwnSourceGoneHalfASecondLater) {
    WriteSounds();
    GameManager& gm = Boot();
    eng::SceneObject& sounds = *gm.gameObject().GetChild(0);
    const float dt = 0.05f;
    Step(2, dt);  // t = 0.10
    gm.addBtnMusic(gm.Trf, gm.btn);
    Step(4, dt);  // t = 0.30
    gm.addBtnMusic(gm.Trf, gm.huanzhuang);
    EXPECT_EQ(Sources(sounds), 2u);
    Step(5, dt);  // t = 0.55: neither is 0.5 s old
    EXPECT_EQ(Sources(sounds), 2u);
    Step(2, dt);  // t = 0.65: the first is
    ASSERT_EQ(Sources(sounds), 1u);
    // The clip tells which source is left: the older btn click has gone, the newer one remains.
    EXPECT_EQ(sounds.GetComponentInChildren<eng::AudioSource>(true)->clip, gm.huanzhuang);
    Step(4, dt);  // t = 0.85
    EXPECT_EQ(Sources(sounds), 0u);

    // The music flag also governs clicks, and it is read when addBtnMusic is called.
    UIBase::playerData.music = false;
    gm.addBtnMusic(gm.Trf, gm.btn);
    EXPECT_EQ(Sources(sounds), 0u);
}

TEST_F(GameManagerTest, MusicStartsHalfASecondAfterTheFirstFrameWhenOn) {
    WriteSounds();
    GameManager& gm = Boot();
    Step(9, 0.05f);  // 0.45 s
    EXPECT_EQ(OwnSources(gm.gameObject()), 0u);
    // Three more frames bring the total to 0.60 s, past the half second.
    Step(3, 0.05f);
    ASSERT_EQ(OwnSources(gm.gameObject()), 1u);
    eng::AudioSource* music = gm.musibg.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->clip, gm.bgm);

    // StopAudio is a toggle: the first call switches the flag off, the second switches it on
    // again.
    gm.StopAudio();
    EXPECT_FALSE(UIBase::playerData.music);
    gm.StopAudio();
    EXPECT_TRUE(UIBase::playerData.music);
    EXPECT_EQ(gm.musibg.Get(), music);  // the same source plays again
    EXPECT_EQ(OwnSources(gm.gameObject()), 1u);
}

TEST_F(GameManagerTest, MusicOffAtStartMakesNoSourceUntilSwitchedOn) {
    WriteSounds();
    UIBase::playerData.music = false;
    GameManager& gm = Boot();
    Step(60);
    EXPECT_EQ(OwnSources(gm.gameObject()), 0u);
    EXPECT_EQ(gm.musibg.Get(), nullptr);

    // With no source made at the start, switching on has to create one and give it the clip and
    // the loop flag.
    gm.StopAudio();
    EXPECT_TRUE(UIBase::playerData.music);
    ASSERT_NE(gm.musibg.Get(), nullptr);
    EXPECT_TRUE(gm.musibg->loop);
    EXPECT_EQ(gm.musibg->clip, gm.bgm);
    EXPECT_EQ(OwnSources(gm.gameObject()), 1u);
}

// Puts the desktop SDK under a manual clock, so an answer cannot arrive between two checks by
// chance. Both services answer after 10 ms, and the first login is set to fail to exercise the
// retry.
class GameManagerSdkTest : public GameManagerTest {
protected:
    GameManagerSdkTest() {
        sdk_ = eng::android::DesktopSdk::Install(data().string());
        sdk_->UseManualClock(true);
        sdk_->Configure({{"init",
                          {{"delayMs", 10},
                           {"adid", "ad-9"},
                           {"isOrganic", false},
                           {"network", "Google Ads Search"},
                           {"adgroup", "g"}}},
                         {"login", {{"delayMs", 10}, {"failFirst", 1}}}});
    }
    // This body runs before the base destructor, so the SDK is uninstalled before the game statics
    // are reset.
    ~GameManagerSdkTest() override { sdk_->Uninstall(); }

    // Lets the stand-in deliver what is due; its worker only queues on AdsCallBack.
    void SdkAnswers() {
        // The 10 ms match the configured delays. Waiting for idle afterwards makes the queue count
        // and call list steady enough to check.
        sdk_->AdvanceClock(std::chrono::milliseconds(10));
        sdk_->WaitIdle();
    }

    std::shared_ptr<eng::android::DesktopSdk> sdk_;
};

TEST_F(GameManagerSdkTest, InitResultAndGuestLoginContinueOnTheMainThreadThroughTheQueue) {
    Boot();
    Step();  // first frame: asks for the init state
    SdkAnswers();
    EXPECT_EQ(GetSDKinfo::adid, "");  // the answer only queued its continuation
    EXPECT_EQ(GameManager::AdsCallBack.Count(), 1u);

    Step();  // Result
    EXPECT_EQ(GetSDKinfo::adid, "ad-9");
    EXPECT_EQ(GetSDKinfo::useName, "ad-9");
    EXPECT_EQ(GetSDKinfo::passWord, "ad-9");
    // The channel is the network name in lower case without spaces: "Google Ads Search" becomes
    // "googleadssearch".
    EXPECT_EQ(GetSDKinfo::chanel, "googleadssearch");
    EXPECT_FALSE(GetSDKinfo::isZrl);
    EXPECT_FALSE(GameManager::isbool);
    EXPECT_FALSE(UIBase::playerData.isZRL);
    EXPECT_EQ(sdk_->CallsTo("GuestLogin").size(), 1u);
    EXPECT_TRUE(sdk_->CallsTo("CreateBanner").empty());

    SdkAnswers();  // the first guest login fails
    // The login failure has been answered already, but this frame's turn goes to the banner, so
    // its log line must still be absent.
    Step();        // the banner request, one frame after Result
    auto banner = sdk_->CallsTo("CreateBanner");
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_EQ(banner[0].Text(), "CreateBanner(320, 50, false, 10, 0)");
    EXPECT_EQ(log_.Count("游客登录失败"), 0);

    Step();  // the failure: logged, and tried again after a second
    EXPECT_EQ(log_.Count("游客登录失败"), 1);
    // 55 frames stay short of the one second wait, and ten more pass it, so the second login call
    // falls between the two checks.
    Step(55);
    EXPECT_EQ(sdk_->CallsTo("GuestLogin").size(), 1u);
    Step(10);
    EXPECT_EQ(sdk_->CallsTo("GuestLogin").size(), 2u);

    // The second login succeeds because failFirst is 1. Its log line, too, waits for the next
    // Step.
    SdkAnswers();
    EXPECT_EQ(log_.Count("EEEE"), 0);
    Step();
    EXPECT_EQ(log_.Count("EEEE"), 1);
    EXPECT_EQ(log_.Count("游客登录失败"), 1);
}

}  // namespace
