#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CoreComponents.h"
#include "core/GameManager.h"
#include "core/InformationManager.h"
#include "core/PanelCalls.h"
#include "core/SaveFile.h"
#include "core/UIBase.h"
#include "core/UIManager.h"
#include "core_test_support.h"
#include "platform/android/desktop_sdk.h"
#include "platform/device/device.h"
#include "platform/engine/templates.h"
#include "platform/ui/ui_system.h"
#include "tables/SlotTables.h"
#include "tables/signIn.h"
#include "tables/suit.h"
#include "tests/support/game_statics.h"

namespace {

using coretest::EngineTest;

constexpr std::int64_t kDayMs = 86'400'000;
constexpr long kToday = 20'000;  // a UTC day number

// What a probe panel saw when it was called: the call and the counters of the record then.
struct Seen {
    int tick;
    std::string what;
    int spinCount, wishCount, timeCp, showTimeRate;
    std::int64_t pkRemain;
};
std::vector<Seen> g_seen;
// Number of the tick being run, counted from 1 by Ticks; calls made during the launch carry 0.
int g_tick = 0;

void Note(std::string what) {
    const PlayerData& d = UIBase::playerData;
    g_seen.push_back({g_tick, std::move(what), d.SpinCount, d.WishCount, UIManager::TimeCp, d.showTimeRate,
                      d.PKRemain});
}

// Stands in for a panel of a later module: notes its creation and the calls it gets.
class ProbePanel final : public UIBase, public ISignInTimeindex, public ITickedPanel, public IMainScreen {
public:
    std::string label;
    // -1 means that no day was handed over.
    int timeindex = -1;

    void Deserialize(const eng::TemplateFields& fields) override { label = fields.String("label"); }
    void SetInit() override { Note(label + ".SetInit"); }
    void HD() override { Note(label + ".HD"); }
    void CloseWish() override {}
    void CloseLuck() override {}
    void Init() override { Note(label + " opened"); }
    void InitStartAddEvent() override {}
    void RefrshUI() override {}
    void InitActive() override {}
    void UIDestroy() override {}
    void SetTimeindex(int day) override { timeindex = day; }
};

class UIManagerTest : public EngineTest {
protected:
    UIManagerTest() {
        eng::RegisterUiComponents();
        RegisterCoreComponents();
        eng::ComponentRegistry::Register<ProbePanel>("ProbePanel");
        eng::Device::SetPersistentDataPath(data().string());
        // The clock stands still at 01:00 UTC of day 20,000. It works in milliseconds, while the
        // sign-in time stamps below are in seconds.
        eng::Device::SetClock([] { return std::int64_t(kToday) * kDayMs + 3'600'000; });
        eng::Device::SetLocaleOverride(std::string("de-DE"));
        // Online by default, so the no-network dialog stays away until a test asks for it.
        eng::Device::ForceReachability(true);
        sdk_ = eng::android::DesktopSdk::Install(data().string());
        ResetStatics();
        // The templates have to exist before a launch, which creates several of these panels
        // itself.
        for (UIPanelType t : {UIPanelType::UIMain, UIPanelType::UILuckdraw, UIPanelType::UIDesire,
                              UIPanelType::UIWardrobe, UIPanelType::UISignIn, UIPanelType::UIRate,
                              UIPanelType::UIPK, UIPanelType::UINoNetWork})
            Probe(t);
        engine_.CreateObject("CanvasUI");
        engine_.CreateObject("CanvasMain");
    }
    ~UIManagerTest() override {
        ResetStatics();
        sdk_->Uninstall();
        eng::Device::SetClock(nullptr);
        eng::Device::SetLocaleOverride(std::nullopt);
        eng::Device::ForceReachability(std::nullopt);
    }
    // Static so that a test can also call it between the rows of a case table, where the fixture
    // is not rebuilt.
    static void ResetStatics() {
        testsupport::ResetGameStatics();
        g_seen.clear();
        g_tick = 0;
    }

    void Probe(UIPanelType type) {
        const std::string name(UIPanelTypeName(type));
        WriteJson("UIPrefab/" + name,
                  {{"name", name}, {"components", {{{"type", "ProbePanel"}, {"label", name}}}}});
    }

    // Starts a session as start-up does, on a host object "GameManager", and lets the
    // launch check finish: it ends by starting the ticker.
    UIManager& Launch() {
        eng::SceneObject* host = engine_.CreateObject("GameManager");
        UIManager* manager = host->AddComponent<UIManager>();
        // The launch check spans several frames, and the ticker is its last act, so waiting for
        // "TimeCountDown" means waiting for the whole check. Thirty frames is the limit; past it
        // the expectation fails, but the test carries on.
        for (int i = 0; i < 30 && !manager->IsInvoking("TimeCountDown"); ++i) Step();
        EXPECT_TRUE(manager->IsInvoking("TimeCountDown"));
        return *manager;
    }
    // ASSERT leaves only this helper when saving fails; the calling test goes on with the failure
    // recorded.
    void Save(const PlayerData& d) { ASSERT_TRUE(SavePlayerData(data(), d)); }
    PlayerData Saved() {
        std::optional<PlayerData> d = LoadPlayerData(data());
        // ASSERT cannot be used in a function that returns a value, so a missing record is
        // reported here and a default one is returned in its place.
        EXPECT_TRUE(d.has_value());
        return d.value_or(PlayerData{});
    }
    int Opened(const std::string& label) {
        int n = 0;
        // Adds 1 for each match, as a bool converts to 0 or 1.
        for (const Seen& s : g_seen) n += s.what == label + " opened";
        return n;
    }
    // Half a second into the ticker's period, so each whole second stepped holds one tick.
    UIManager& LaunchTicking() {
        UIManager& manager = Launch();
        // Five frames of 0.1 s put the tick in the middle of each later second. Were it at the
        // edge, rounding in the summed frame times could move it into the neighbouring second.
        Step(5, 0.1f);
        return manager;
    }
    // Runs whole ticks: 10 frames of 0.1 s each.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            // Raised before the frames run, so that calls made in this second carry its number.
            ++g_tick;
            Step(10, 0.1f);
        }
    }
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& call : sdk_->CallsTo("Event")) out.push_back(call.Text());
        return out;
    }

    std::shared_ptr<eng::android::DesktopSdk> sdk_;
};

const char* StateOf(double code) {
    static const std::map<double, const char*> states = {{2, "true"},     {3, "luckTrue"}, {4, "dressTrue"},
                                                         {5, "signTrue"}, {6, "suitTrue"}, {7, "pkTrue"}};
    auto it = states.find(code);
    return it == states.end() ? nullptr : it->second;
}

TEST_F(UIManagerTest, FirstLaunchBuildsAndSavesANewRecord) {
    Launch();

    const PlayerData& d = UIBase::playerData;

    // Every item with a lock code is entered with its state the first time its id comes up;
    // free items stay out of the map.
    std::map<std::string, std::string> expected;
    // The order of the types is the walk order. emplace keeps the first entry for an id, so an id
    // that comes up again under a later type does not change its state.
    for (int type : {17, 16, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 18, 19})
        for (const SlotItem& item : SlotItems(type))
            if (const char* state = StateOf(item.unlock)) expected.emplace(item.resourceid, state);
    // Equal sizes, together with finding each expected id below, mean that the record has no extra
    // entries.
    EXPECT_EQ(d.UnLock.size(), expected.size());
    for (const auto& [id, state] : expected) EXPECT_EQ(d.UnLock.Find(id) ? *d.UnLock.Find(id) : "(absent)", state) << id;
    // Entered in walk order: hairbehind's out-of-order row 12 first, then its rows by id
    // (5, 6, 9 and 10 are ad items, 13 on suit pieces); body has no locked row, so hairfront's
    // first row, 17, follows hairbehind's last, 30.
    std::vector<std::pair<std::string, std::string>> head, all;
    for (const auto& [id, state] : d.UnLock) all.emplace_back(id, state);
    // `expected` is a sorted std::map and cannot show the order, so the first eight entries of the
    // record itself are compared.
    head.assign(all.begin(), all.begin() + std::min<std::size_t>(all.size(), 8));
    const std::vector<std::pair<std::string, std::string>> firstKeys = {
        {"1.17.1", "suitTrue"}, {"17.5", "true"},   {"17.6", "true"},     {"17.9", "true"},
        {"17.10", "true"},      {"2.17.1", "pkTrue"}, {"4.17.1", "suitTrue"}, {"5.17.1", "dressTrue"}};
    EXPECT_EQ(head, firstKeys);
    auto at = [&](const std::string& key) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].first == key) return static_cast<long>(i);
        // -1 is not a valid index, so an absent key cannot be taken for the first entry.
        return -1L;
    };
    // Indexes start at 0, so 23 rows occupy 0 to 22 and the next type's first row comes at 23.
    EXPECT_EQ(at("20.17.1"), 22);  // 23 locked rows
    EXPECT_EQ(at("1.2.1"), at("20.17.1") + 1);

    ASSERT_EQ(d.suitList.size(), suit::list().size());
    for (const auto& [id, state] : d.suitList) EXPECT_EQ(state, 0) << "suit " << id;
    EXPECT_EQ(d.Day, kToday);
    EXPECT_EQ(d.SpinCount, 1);
    EXPECT_EQ(d.currLanague, 8);  // de-DE
    // The portrait is not fixed, so just its range, 0 to 9, is checked.
    EXPECT_GE(d.playerHeadid, 0);
    EXPECT_LE(d.playerHeadid, 9);
    EXPECT_TRUE(d.isZRL);
    // The whole record is compared, so a field changed after the launch saved it would show up
    // here.
    EXPECT_EQ(Saved(), d);

    EXPECT_EQ(Opened("UIMain"), 1);
    EXPECT_EQ(Opened("UILuckdraw"), 1);  // prizes are still locked
    EXPECT_EQ(Opened("UISignIn"), 0);    // not before the second launch
    // Both panels are created during the launch but kept hidden, so they are registered without
    // being on screen.
    ASSERT_NE(UIBase::PanelList.Find(UIPanelType::UIDesire), nullptr);
    EXPECT_FALSE(UIBase::GetPanelObject(UIPanelType::UIDesire)->activeSelf());
    EXPECT_FALSE(UIBase::GetPanelObject(UIPanelType::UIWardrobe)->activeSelf());
    EXPECT_EQ(GameManager::JumpTipUI, 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Event(CUSTOM, AutoLanguage, de-DE)"}));
}

TEST_F(UIManagerTest, SignInBranchOfTheLaunchCheck) {
    struct Case {
        const char* name;
        // day and currDay are UTC day numbers that go into Day and currDay; the tables below vary
        // them around kToday.
        int day, currDay, signIn;
        bool isSignIn;
        bool opens;
        int jumpTip;
        long claimDay = 0;  // UTC day of the last claim's time stamp; 0: never claimed
    };
    const Case cases[] = {
        {"second launch on the same day", int(kToday), 0, 0, true, true, 1},
        {"claimed another day", int(kToday) - 3, int(kToday) - 1, 2, true, true, 1, kToday - 1},
        {"claimed today", int(kToday) - 3, int(kToday), 2, true, false, 0, kToday},
        {"seven claimed, still running", int(kToday) - 9, int(kToday) - 1, 7, true, false, 1, kToday - 1},
        {"sign-in over", int(kToday) - 9, int(kToday) - 1, 7, false, false, 0, kToday - 1},
        // The clock was set back two days after a claim: the claim would refuse, so no offer.
        {"clock set back before the last claim", int(kToday) - 3, int(kToday) + 2, 2, true, false, 0, kToday + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStatics();
        // The manager of the row before would go on ticking beside the new one. Stepping once
        // afterwards lets its destruction finish before the next record is saved.
        for (eng::SceneObject* root : engine_.Roots())
            if (root->name() == "GameManager") engine_.Destroy(root);
        Step();
        PlayerData d;
        d.Day = c.day, d.currDay = c.currDay, d.SignIn = c.signIn, d.IsSignIn = c.isSignIn;
        // Day number to seconds, one hour into that day: for kToday - 1 this is 19,999 * 86,400 +
        // 3,600 = 1,727,917,200. A claim day of 0 leaves the stamp at 0.
        d.currSignInTime = c.claimDay ? c.claimDay * 86'400 + 3'600 : 0;
        Save(d);
        Launch();
        EXPECT_EQ(Opened("UISignIn"), c.opens ? 1 : 0);
        // The panel is offered exactly when its claim would grant a day.
        EXPECT_EQ(c.opens, c.signIn <= 6 && UIManager::SignInClaimable(d, int(kToday)));
        if (c.opens) {
            // The sign-in panel is handed the current day number, not the position within the
            // seven days.
            EXPECT_EQ(UIBase::GetPanel<ProbePanel>(UIPanelType::UISignIn)->timeindex, kToday);
        }
        EXPECT_EQ(GameManager::JumpTipUI, c.jumpTip);
        // A launch on a later day must not overwrite the first day.
        EXPECT_EQ(UIBase::playerData.Day, c.day);
    }
}

TEST_F(UIManagerTest, LoadedRecordKeepsItsLockStatesAndGainsNewRows) {
    PlayerData d;
    d.Day = int(kToday);
    d.currDay = int(kToday);
    d.UnLock.Insert("9.5", "false");       // an ad item the player unlocked
    d.UnLock.Insert("4.9.1", "luckTrue");  // kept whatever it is
    d.SignIn = 7;
    d.IsSignIn = false;
    Save(d);
    Launch();
    const auto& lock = UIBase::playerData.UnLock;
    EXPECT_EQ(*lock.Find("9.5"), "false");
    EXPECT_EQ(*lock.Find("4.9.1"), "luckTrue");
    ASSERT_NE(lock.Find("9.9"), nullptr);  // an ad row missing from the saved map
    EXPECT_EQ(*lock.Find("9.9"), "true");
    EXPECT_EQ(lock.Find("0"), nullptr);
    // With seven days claimed and the sign-in over, the rewards count as owned, which is the state
    // "false". A reward of "0" stands for none and gets no entry, as checked above.
    for (const auto& [id, row] : signIn::list())
        for (const std::string& reward : {row.reward1, row.reward2, row.reward3})
            if (reward != "0") {
                EXPECT_EQ(*lock.Find(reward), "false") << reward;
            }
    for (const auto& [id, state] : UIBase::playerData.suitList) EXPECT_EQ(state, 3) << "suit " << id;  // only completions
    // The rows added at launch must reach the saved record too, not just the one in memory.
    EXPECT_EQ(Saved().UnLock.size(), lock.size());
}

TEST_F(UIManagerTest, ASuitIsCompleteWhenItsSeventeenPiecesAreOwned) {
    // Needs no scene object: the two methods called here work on the static player record and the
    // tables.
    UIManager manager;
    const Class_suit& first = suit::list().begin()->second;
    // Enters the 17 pieces of a suit as owned; the body is left out on purpose and is entered as
    // locked below.
    auto ownAll = [&](const Class_suit& s) {
        for (const std::string* p : {&s.sort, &s.hairfront, &s.makeup, &s.brow, &s.eye, &s.mouth, &s.neck, &s.bag,
                                     &s.coat, &s.dress, &s.shirt, &s.kilt, &s.shoe, &s.trousers, &s.socks,
                                     &s.hairbehind, &s.wing})
            UIBase::playerData.UnLock.Insert(*p, "false");
    };
    ownAll(first);
    UIBase::playerData.UnLock.Insert(first.body, "suitTrue");  // the body is not tested
    manager.BianliAds();
    // 3 marks a completed suit. It is reached although the body's state is "suitTrue".
    EXPECT_EQ(UIBase::playerData.suitList[static_cast<int32_t>(suit::list().begin()->first)], 3);

    struct Case {
        const char* id;
        int expected;
    };
    UIBase::playerData.UnLock.Insert("x.locked", "true");
    // 0 means that a piece does not stand in the way and 1 that it does. The empty id gives 1, as
    // does "x.locked", entered just above with the state "true".
    const Case cases[] = {{"0", 0}, {"0.0.0", 0}, {"1.16.3", 0}, {"", 1}, {"x.locked", 1}, {"9.1", 1}};
    for (const Case& c : cases) EXPECT_EQ(manager.IsActive(c.id), c.expected) << "\"" << c.id << "\"";
}

TEST_F(UIManagerTest, LanguageOfANewRecordFromTheLocaleTag) {
    struct Case {
        const char* tag;
        int language;
    };
    // Separator, script and letter case all matter: "fr_FR" gives 11 but "fr-FR" gives 1,
    // "zh-Hant-TW" gives 2 but "zh-TW" gives 0, and "ZH" gives 1. An empty tag gives 1 as well.
    const Case cases[] = {{"fr-FR", 1},   {"fr_FR", 11},     {"zh-TW", 0}, {"zh-Hant-TW", 2}, {"pt", 13},
                          {"pt-BR", 1},   {"es-419", 5},     {"en-CN", 1}, {"ja-JP", 10},     {"th-TH", 1},
                          {"", 1},        {"zh-Hans-CN", 0}, {"ZH", 1},    {"tr_TR", 14},     {"ko", 6}};
    for (const Case& c : cases) EXPECT_EQ(UIManager::LanguageForTag(c.tag), c.language) << c.tag;
}

TEST_F(UIManagerTest, TickerRunsItsStepsInOrderOverMinutes) {
    PlayerData d;
    d.Day = int(kToday);
    d.currDay = int(kToday);
    // Starting values chosen so that the events fall on known ticks: the free spin on tick 3, the
    // rate prompt on tick 61, and the PK grants when the countdown passes 1200, 600 and 0.
    d.SpinCount = 0;
    d.SpinSeconds = 3;
    d.WishCount = 0;
    d.WishPauseTime = 2;
    d.PKCountDownTime = 1201;
    d.PKRemain = 0;
    d.showTimeRate = 60;
    Save(d);
    GameManager::isbool = false;  // non-organic: the cool-down and the rate prompt count
    UIManager& manager = LaunchTicking();
    UIBase::LoadPanel(UIPanelType::UIPK);
    // Drops the openings made by the launch and by the lobby, so the tick lists below hold just
    // what the ticker did.
    g_seen.clear();

    Ticks(1);
    EXPECT_EQ(UIManager::TimeCp, 119);
    // 1201 - 1 = 1200, the first of the three marks, so the first PK chance arrives on this tick.
    EXPECT_EQ(UIBase::playerData.PKCountDownTime, 1200);
    EXPECT_EQ(UIBase::playerData.PKRemain, 1);

    Ticks(2);  // tick 3: the free spin comes back before the lucky draw refreshes
    EXPECT_TRUE(Events().back().find("Spinfree") != std::string::npos);
    EXPECT_EQ(UIBase::playerData.SpinSeconds, 0);
    std::vector<Seen> tick3;
    for (const Seen& s : g_seen)
        if (s.tick == 3) tick3.push_back(s);
    ASSERT_EQ(tick3.size(), 2u);
    EXPECT_EQ(tick3[0].what, "UILuckdraw.SetInit");
    // The count was 0 at the start, so the draw panel seeing 1 proves that the spin was granted
    // before the refresh.
    EXPECT_EQ(tick3[0].spinCount, 1);
    EXPECT_EQ(tick3[1].what, "UIDesire.SetInit");

    // Red dot every fourth tick; the rate prompt on the 61st counted tick, between the two
    // refreshes and saved at once.
    Ticks(58);
    int redDots = 0;
    for (const Seen& s : g_seen) redDots += s.what == "UIMain.HD";
    // Whole division: 61 / 4 = 15, the last red dot falling on tick 60. That is why tick 61 below
    // has no "UIMain.HD" among its calls.
    EXPECT_EQ(redDots, 61 / 4);
    std::vector<std::string> tick61;
    for (const Seen& s : g_seen)
        if (s.tick == 61) tick61.push_back(s.what);
    EXPECT_EQ(tick61, (std::vector<std::string>{"UILuckdraw.SetInit", "UIRate opened", "UIDesire.SetInit"}));
    EXPECT_FALSE(UIBase::playerData.isTrueTime);
    // Read back from disk, so that quitting right after the prompt does not bring it up again at
    // the next start.
    EXPECT_FALSE(Saved().isTrueTime);

    // After 661 ticks the countdown is at 1201 - 661 = 540, past the 600 mark, so a second chance
    // has been added. It reaches 0 on tick 1201, which adds the third.
    Ticks(600);
    EXPECT_EQ(UIBase::playerData.PKRemain, 2);
    Ticks(600);
    EXPECT_EQ(UIBase::playerData.PKCountDownTime, 0);
    EXPECT_EQ(UIBase::playerData.PKRemain, 3);
    Ticks(5);
    // At 0 the countdown stops, and the further ticks neither add a chance nor take TimeCp below
    // 0.
    EXPECT_EQ(UIBase::playerData.PKRemain, 3);
    EXPECT_EQ(UIManager::TimeCp, 0);
    EXPECT_EQ(Opened("UIRate"), 1);
    EXPECT_EQ(Opened("UINoNetWork"), 0);

    eng::Device::ForceReachability(false);
    Ticks(3);
    EXPECT_EQ(Opened("UINoNetWork"), 1);  // one registered dialog, kept shown
    // 1,269 ticks in all, and 1,269 % 60 = 9: GcTime counts each tick and starts over after 60.
    EXPECT_EQ(manager.GcTime, (1 + 2 + 58 + 600 + 600 + 5 + 3) % 60);
}

TEST_F(UIManagerTest, AnOrganicInstallNeverCountsTheCoolDownOrTheRatePrompt) {
    PlayerData d;
    d.Day = int(kToday);
    d.currDay = int(kToday);
    Save(d);
    // Set after the fixture's reset and before the launch, so the value also has to survive the
    // launch check.
    UIManager::TimeCp = 5;
    LaunchTicking();
    // Seventy ticks would be enough to take 5 down to 0 and to bring the rate prompt, which comes
    // on the 61st tick when it is counted.
    Ticks(70);
    EXPECT_EQ(UIManager::TimeCp, 5);
    EXPECT_EQ(UIBase::playerData.showTimeRate, 60);
    EXPECT_EQ(Opened("UIRate"), 0);
}

}  // namespace
