/*
 * Registers the reward panels and their item and tip components under the names templates use, so
 * a panel class added to this module needs its include and its own line here before templates can
 * name it.
 */
#include "rewards/RewardPanelComponents.h"

#include "platform/engine/templates.h"
#include "rewards/UIAchieve.h"
#include "rewards/UIAchieveItem.h"
#include "rewards/UIAchievenTips.h"
#include "rewards/UILuckDram.h"
#include "rewards/UIShowReward.h"
#include "rewards/UISignIn.h"

void RegisterRewardPanelComponents() {
    eng::ComponentRegistry::Register<UIShowReward>("UIShowReward");
    eng::ComponentRegistry::Register<UISignIn>("UISignIn");
    eng::ComponentRegistry::Register<UIAchieve>("UIAchieve");
    eng::ComponentRegistry::Register<UIAchieveItem>("UIAchieveItem");
    eng::ComponentRegistry::Register<UIAchievenTips>("UIAchievenTips");
    eng::ComponentRegistry::Register<UILuckDram>("UILuckDram");
}
