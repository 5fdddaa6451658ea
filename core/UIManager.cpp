/*
 * Starts the session and then drives it second by second. Start-up puts the player record in
 * place, loaded or new, fills its lock map from the tables and opens the first panels; a coroutine
 * then makes the launch check, saves the record and starts the ticker. These steps share the
 * static playerData and PanelList, and the record has to be complete before the first LoadPanel,
 * which runs a panel's Init and InitActive inside the call.
 */
#include "core/UIManager.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

#include "core/GameManager.h"
#include "core/GetSystemLanguageWrapper.h"
#include "core/InformationManager.h"
#include "core/PanelCalls.h"
#include "core/PanelKit.h"
#include "core/Utility.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "sdk/BrenloApp.h"
#include "tables/ModelType.h"
#include "tables/SlotTables.h"
#include "tables/signIn.h"
#include "tables/spin.h"
#include "tables/suit.h"
#include "tables/wish.h"

namespace {

constexpr int kRedDotTicks = 3;  // the check runs when the count exceeds this: every fourth tick
constexpr int kGcTicks = 60;
constexpr int kAttemptSeconds = 600;
constexpr std::int64_t kSecondsPerDay = 86400;

// The item tables in the order the lock map is filled.
constexpr std::array<ModelType, 19> kLockMapOrder = {
    ModelType::AfterHair, ModelType::Body,       ModelType::BeforHair, ModelType::Face,     ModelType::Eyebrow,
    ModelType::Eye,       ModelType::Mouth,      ModelType::Bib,       ModelType::Knapsack, ModelType::Loosecoat,
    ModelType::Dress,     ModelType::Shirt,      ModelType::ShortSkirt, ModelType::Shoes,   ModelType::Trousers,
    ModelType::Socks,     ModelType::Headdress,  ModelType::Wing,      ModelType::Pet,
};

const char* LockStateOf(double code) {
    if (code == 2) return "true";
    if (code == 3) return "luckTrue";
    if (code == 4) return "dressTrue";
    if (code == 5) return "signTrue";
    if (code == 6) return "suitTrue";
    if (code == 7) return "pkTrue";
    return nullptr;
}

bool AnySpinPrizeLocked() {
    for (const auto& [id, row] : spin::list())
        if (PanelKit::StillLocked(row.resourceid)) return true;
    return false;
}

bool AnyWishPartLocked() {
    for (const auto& [id, row] : wish::list())
        if (PanelKit::StillLocked(row.part)) return true;
    return false;
}

struct TagGroup {
    int language;
    std::initializer_list<std::string_view> tags;
};

// Tags are matched exactly: the French, Italian, Portuguese and Turkish rows carry the
// underscore forms, so "fr-FR" falls through to English.
const std::array<TagGroup, 14>& LanguageTags() {
    static const std::array<TagGroup, 14> groups = {{
        {0, {"zh", "zh-CN", "zh-Hans", "zh-Hans-CN", "zh-Hans-HK", "zh-Hans-MO", "zh-Hans-SG"}},
        {1, {"en-CN"}},
        {2, {"zh-Hant", "zh-Hant-CN", "zh-Hant-HK", "zh-Hant-MO", "zh-Hant-TW"}},
        {3, {"vi", "vi-VN"}},
        {4, {"ru", "ru-MD", "ru-RU", "ru-UA"}},
        {5, {"es",    "es-419", "es-AR", "es-BO", "es-CL", "es-CO", "es-CR", "es-DO", "es-EC", "es-ES", "es-GQ", "es-GT",
             "es-HN", "es-MX",  "es-NI", "es-PA", "es-PE", "es-PR", "es-PY", "es-SV", "es-US", "es-UY", "es-VE"}},
        {6, {"ko", "ko-KR"}},
        {7, {"id", "id-ID"}},
        {8, {"de", "de-AT", "de-BE", "de-CH", "de-DE", "de-LI", "de-LU"}},
        {10, {"ja", "ja-JP"}},
        {11, {"fr_BE", "fr_CA", "fr_CH", "fr_FR", "fr_FR_EURO", "fr_LU", "fr_LU_EURO"}},
        {12, {"it", "it_CH", "it_IT"}},
        {13, {"pt", "pt_BR", "pt_GW", "pt_MZ", "pt_PT"}},
        {14, {"tr", "tr_TR"}},
    }};
    return groups;
}

}  // namespace

// InvokeRepeating finds the tick by this string, so it must match the one passed in
// GetTimeBeijing.
UIManager::UIManager() {
    RegisterMethod("TimeCountDown", [this] { TimeCountDown(); });
}

void UIManager::Init() {}
void UIManager::RefrshUI() {}
void UIManager::InitActive() {}
void UIManager::UIDestroy() {}

void UIManager::InitStartAddEvent() {
    InformationManager::RemoveLeftovers();
    if (std::optional<PlayerData> saved = UniversalLoadDataByBF<PlayerData>(InformationManager::SavePath())) {
        playerData = std::move(*saved);
        BianliAds();
    } else {
        playerData = PlayerData{};
        playerData.UnLock.Clear();
        BianliAds();
        if (playerData.suitList.empty())
            for (const auto& [id, row] : suit::list()) playerData.suitList.Insert(static_cast<int32_t>(id), 0);
        playerData.playerHeadid = Utility::Random(0, 10);
        playerData.isZRL = GameManager::isbool;
        LanageEVENT();
    }
    LoadPanel(UIPanelType::UIMain, CanvasMian());
    LoadPanel(UIPanelType::UIAttire, UICanvas());
    StartCoroutine(GetTimeBeijing());
}

void UIManager::BianliAds() {
    PlayerData& data = playerData;
    // Rewards come before the tables because UnLockAdd leaves present entries alone: a reward
    // entered here as "false", the owned state, cannot be entered as "signTrue" by the pass below.
    if (data.SignIn > 6) {
        for (const auto& [id, row] : signIn::list())
            for (const std::string* reward : {&row.reward1, &row.reward2, &row.reward3})
                if (*reward != "0") data.UnLock.Insert(*reward, "false");
    }
    for (ModelType type : kLockMapOrder)
        for (const SlotItem& item : SlotItems(static_cast<int>(type))) UnLockAdd(item.unlock, item.resourceid);
    // The suit test reads the lock map, so it has to follow both passes above. A suit with an
    // owned dress and "0" in the other sixteen cells is complete; one cell whose state is "true"
    // ends the test.
    for (const auto& [id, row] : suit::list()) {
        const std::string* pieces[] = {&row.sort,  &row.hairfront, &row.makeup, &row.brow,  &row.eye,
                                       &row.mouth, &row.neck,      &row.bag,    &row.coat,  &row.dress,
                                       &row.shirt, &row.kilt,      &row.shoe,   &row.trousers, &row.socks,
                                       &row.hairbehind, &row.wing};
        bool complete = true;
        for (const std::string* piece : pieces)
            if (IsActive(*piece) != 0) {
                complete = false;
                break;
            }
        if (complete) data.suitList.Insert(static_cast<int32_t>(id), 3);
    }
}

// Leaving present entries alone keeps an owned item owned: BianliAds runs at each start, and an
// overwrite would turn "false" back into a locked state.
void UIManager::UnLockAdd(double typeId, const std::string& strid) {
    const char* state = LockStateOf(typeId);
    if (!state || playerData.UnLock.Contains(strid)) return;
    playerData.UnLock.Insert(strid, state);
}

// The result reads backwards: 0 means owned. Besides the placeholders only the state "false" gives
// 0, so "suitTrue" gives 1, and an empty id gives 1 too, which keeps a suit with an empty cell
// from being complete.
int UIManager::IsActive(const std::string& id) const {
    if (id == "0" || id == "0.0.0" || id == "1.16.3") return 0;
    if (id.empty()) return 1;
    const std::string* state = playerData.UnLock.Find(id);
    return state && *state == "false" ? 0 : 1;
}

// "zh-Hant-TW" is in the table and gives 2; "zh-HK" is not and falls back to CN by its prefix;
// "en-US" ends at EN.
int UIManager::LanguageForTag(std::string_view tag) {
    for (const TagGroup& group : LanguageTags())
        for (std::string_view t : group.tags)
            if (t == tag) return group.language;
    return tag.starts_with("zh") ? static_cast<int>(LanguageType::CN) : static_cast<int>(LanguageType::EN);
}

void UIManager::LanageEVENT() {
    const std::string tag = GetSystemLanguageWrapper::GetSystemLanguage_STCN();
    playerData.currLanague = LanguageForTag(tag);
    BrenloSDK::BrenloApp::CustomEvent("AutoLanguage", tag);
}

eng::Routine UIManager::GetTimeBeijing() {
    co_await eng::WaitForEndOfFrame();
    const int today = static_cast<int>(eng::Device::UtcDayNumber());
    if (AnySpinPrizeLocked()) LoadPanel(UIPanelType::UILuckdraw);
    co_await eng::WaitSeconds(0);

    if (AnyWishPartLocked()) {
        LoadPanel(UIPanelType::UIDesire);
        co_await eng::WaitSeconds(0);
        // Hidden again but still registered, so a later LoadPanel switches the same object on.
        // When the load failed, ActivePanel does nothing.
        ActivePanel(UIPanelType::UIDesire, false);
    }
    LoadPanel(UIPanelType::UIWardrobe);
    ActivePanel(UIPanelType::UIWardrobe, false);
    co_await eng::WaitSeconds(0);

    PlayerData& data = playerData;
    // The order of the branches matters. A record with Day 0 only gets today's number and one
    // spin; a claim made today ends the check silently; a last claim on or after today is logged;
    // what is left is offered.
    if (data.IsSignIn) {
        if (data.Day == 0) {
            // First launch of this record: the sign-in panel waits for the next launch.
            data.Day = today;
            data.SpinCount = 1;
        } else if (data.currDay != 0 && data.currDay == today) {
            // Today's reward is claimed.
        } else if (!SignInClaimable(data, today)) {
            // The clock runs behind the last claim: the claim would close without a reward.
            eng::Log("UIManager: the last sign-in lies after today; sign-in not offered");
        } else {
            // Once SignIn passes 6 the panel stays closed, but JumpTipUI still goes up. The day is
            // handed over after LoadPanel, so the panel's Init and InitActive have already run
            // without it.
            if (data.SignIn <= 6) {
                LoadPanel(UIPanelType::UISignIn);
                if (eng::SceneObject* o = GetPanelObject(UIPanelType::UISignIn))
                    for (const auto& c : o->components())
                        if (auto* panel = dynamic_cast<ISignInTimeindex*>(c.get())) panel->SetTimeindex(today);
            }
            GameManager::JumpTipUI += 1;
        }
    }

    PanelKit::SaveRecord();
    // Started last, so no timer moves while the launch panels are still being opened.
    InvokeRepeating("TimeCountDown", 1, 1);
}

// With today at 20000, a last claim at second 1727999999 falls on day 19999 and allows a claim; at
// 1728000000 it falls on day 20000 and does not.
bool UIManager::SignInClaimable(const PlayerData& data, int today) {
    return data.currSignInTime / kSecondsPerDay < today;
}

void UIManager::TimeCountDown() {
    // Read once so every timer of this tick sees the same install source.
    const bool organic = GameManager::isbool;
    // The counters move before their panels are refreshed, TickFreeSpin before RefreshLuckyDraw
    // and TickWishing before RefreshWishing, so SetInit meets this tick's values.
    TickTabCooldown(organic);
    TickFreeSpin();
    RefreshLuckyDraw();
    TickRatePrompt(organic);
    TickBattleAttempts();
    TickWishing();
    RefreshWishing();
    TickMainRedDot();
    CheckNetwork();
    TickGc();
}

void UIManager::TickTabCooldown(bool organic) {
    if (TimeCp > 0 && !organic) TimeCp -= 1;
}

void UIManager::TickFreeSpin() {
    PlayerData& data = playerData;
    // The countdown runs only while no spin is left. With SpinSeconds at 1 this tick brings it to
    // 0 and grants one spin; later ticks then do nothing until that spin is used up.
    if (data.SpinCount <= 0) {
        data.SpinSeconds -= 1;
        if (data.SpinSeconds <= 0) {
            BrenloSDK::BrenloApp::CustomEvent("Spinfree", "1");
            data.SpinCount += 1;
            data.SpinSeconds = 0;
            data.SpinSaveTime = 0;
        }
    }
}

void UIManager::RefreshLuckyDraw() {
    if (ITickedPanel* draw = PanelAs<ITickedPanel>(UIPanelType::UILuckdraw)) draw->SetInit();
}

void UIManager::TickRatePrompt(bool organic) {
    PlayerData& data = playerData;
    if (!organic && data.isTrueTime && !data.UnLock.empty()) {
        // The prompt comes when the count falls below zero, not at zero: a value of 60 opens it on
        // the 61st tick. Clearing the flag and saving at once keeps it from coming back at the
        // next launch.
        data.showTimeRate -= 1;
        if (data.showTimeRate < 0 && data.isTrueTime) {
            data.isTrueTime = false;
            LoadPanel(UIPanelType::UIRate);
            PanelKit::SaveRecord();
        }
    }
}

void UIManager::TickBattleAttempts() {
    PlayerData& data = playerData;
    // UIPK stays registered when closed, as RemovePanel only hides it, so attempts keep returning
    // then. From 1200, the ticks that reach 600 and 0 each add one; a start at 601 adds one on the
    // very next tick.
    if (PanelList.Contains(UIPanelType::UIPK) && data.PKCountDownTime > 0) {
        data.PKCountDownTime -= 1;
        if (data.PKCountDownTime % kAttemptSeconds == 0) data.PKRemain += 1;
    }
}

void UIManager::TickWishing() {
    PlayerData& data = playerData;
    if (data.WishCount <= 0) {
        data.WishPauseTime -= 1;
        if (data.WishPauseTime <= 0) {
            data.WishCount += 1;
            data.WishPauseTime = 0;
            data.WishSaveTime = 0;
        }
    }
}

void UIManager::RefreshWishing() {
    if (ITickedPanel* wishing = PanelAs<ITickedPanel>(UIPanelType::UIDesire)) wishing->SetInit();
}

void UIManager::TickMainRedDot() {
    if (PanelList.Contains(UIPanelType::UIMain)) {
        uiMainTime += 1;
        if (uiMainTime > kRedDotTicks) {
            uiMainTime = 0;
            if (IMainScreen* screen = PanelAs<IMainScreen>(UIPanelType::UIMain)) screen->HD();
        }
    }
}

void UIManager::CheckNetwork() {
    // LoadPanel reuses a registered panel, so no copies pile up while the connection is down, and
    // a panel closed while still offline is back at the next tick.
    if (!Utility::IsConnectNetWork()) LoadPanel(UIPanelType::UINoNetWork);
}

void UIManager::TickGc() {
    // Memory is returned as it is released here; the count only keeps the tick's rhythm.
    GcTime += 1;
    if (GcTime >= kGcTicks) GcTime = 0;
}
