/*
 * Converts between panel kinds and their names through one table indexed by the enum value.
 */
#include "core/UIPanelType.h"

#include <array>

namespace {

// The order must follow the enum values, since the position is the value: UIRate is 20 and stands
// at index 20. A missing entry would shift the names after it and leave an empty one at the end.
constexpr std::array<std::string_view, kUIPanelTypeCount> kNames = {
    "UIMain",        "UISaveTip",      "UIWardrobe",     "UIAttire",       "UICommonToggle", "UIModel",
    "UISetName",     "UISignIn",       "UILuckdraw",     "UIDesire",       "UIDesireSuit",   "UIShowReward",
    "UIPK",          "UIPKDescribe",   "UIPKGetSuit",    "UIPKReadly",     "UIPKScores",     "UIPKWin",
    "UIPKFail",      "UIPromptJump",   "UIRate",         "UIAchieve",      "UIAchievenTips", "UISetting",
    "UINoNetWork",   "UIDIY",          "UIDIYDye",       "UIDiyTips",      "UIRankIntroduce", "UISettingName",
    "UIMatchopponent", "UICleanAds",
};

}  // namespace

std::string_view UIPanelTypeName(UIPanelType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < kUIPanelTypeCount ? kNames[static_cast<std::size_t>(i)] : std::string_view{};
}

std::optional<UIPanelType> UIPanelTypeFromName(std::string_view name) {
    // Exact, case-sensitive match.
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<UIPanelType>(i);
    return std::nullopt;
}
