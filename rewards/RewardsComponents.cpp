/*
 * Ties the component classes of the reward, wishing and settings panels to the strings that
 * templates use for them. Each class is passed as a template argument, which is why its full
 * header is included above. A new component therefore needs two edits here, an include and a
 * Register line.
 */
#include "rewards/RewardsComponents.h"

#include "platform/engine/templates.h"
#include "rewards/UIAchieve.h"
#include "rewards/UIAchieveItem.h"
#include "rewards/UIAchievenTips.h"
#include "rewards/UICleanAds.h"
#include "rewards/UIDesire.h"
#include "rewards/UIDesireItem.h"
#include "rewards/UIDesireSuit.h"
#include "rewards/UIDesireSuitItemParent.h"
#include "rewards/UIDesureShowItem.h"
#include "rewards/UILuckDram.h"
#include "rewards/UIRate.h"
#include "rewards/UISetting.h"
#include "rewards/UISettingItem.h"
#include "rewards/UIShowReward.h"
#include "rewards/UISignIn.h"

// The compiler does not compare a string with its class, so renaming a class leaves the template
// name as it was. Changing a string instead breaks the templates that still use the old spelling.
void RegisterRewardsComponents() {
    eng::ComponentRegistry::Register<UIShowReward>("UIShowReward");
    eng::ComponentRegistry::Register<UISignIn>("UISignIn");
    eng::ComponentRegistry::Register<UIAchieve>("UIAchieve");
    eng::ComponentRegistry::Register<UIAchieveItem>("UIAchieveItem");
    eng::ComponentRegistry::Register<UIAchievenTips>("UIAchievenTips");
    eng::ComponentRegistry::Register<UILuckDram>("UILuckDram");

    eng::ComponentRegistry::Register<UIDesire>("UIDesire");
    eng::ComponentRegistry::Register<UIDesureShowItem>("UIDesureShowItem");
    eng::ComponentRegistry::Register<UIDesireItem>("UIDesireItem");
    eng::ComponentRegistry::Register<UIDesireSuit>("UIDesireSuit");
    eng::ComponentRegistry::Register<UIDesireSuitItemParent>("UIDesireSuitItemParent");
    eng::ComponentRegistry::Register<UISetting>("UISetting");
    eng::ComponentRegistry::Register<UISettingItem>("UISettingItem");
    eng::ComponentRegistry::Register<UIRate>("UIRate");
    eng::ComponentRegistry::Register<UICleanAds>("UICleanAds");
}
