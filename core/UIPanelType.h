#pragma once

#include <optional>
#include <string_view>

// The panel kinds. A panel's template is the packed resource "UIPrefab/" + the member name.
enum class UIPanelType : int {
    UIMain = 0,
    UISaveTip = 1,
    UIWardrobe = 2,
    UIAttire = 3,
    UICommonToggle = 4,
    UIModel = 5,
    UISetName = 6,
    UISignIn = 7,
    UILuckdraw = 8,
    UIDesire = 9,
    UIDesireSuit = 10,
    UIShowReward = 11,
    UIPK = 12,
    UIPKDescribe = 13,
    UIPKGetSuit = 14,
    UIPKReadly = 15,
    UIPKScores = 16,
    UIPKWin = 17,
    UIPKFail = 18,
    UIPromptJump = 19,
    UIRate = 20,
    UIAchieve = 21,
    UIAchievenTips = 22,
    UISetting = 23,
    UINoNetWork = 24,
    UIDIY = 25,
    UIDIYDye = 26,
    UIDiyTips = 27,
    UIRankIntroduce = 28,
    UISettingName = 29,
    UIMatchopponent = 30,
    UICleanAds = 31,
};

inline constexpr int kUIPanelTypeCount = 32;

// The member name ("UIAttire"); "" for a value outside the enum.
std::string_view UIPanelTypeName(UIPanelType type);
// The member of that name; none for an unknown name.
std::optional<UIPanelType> UIPanelTypeFromName(std::string_view name);
