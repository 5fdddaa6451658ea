/*
 * Ties nine component classes to the names templates use for them. The strings are the lookup
 * keys, so renaming one means changing the templates that name it as well. Registration has to
 * come before the first template that needs one of these types is built.
 */
#include "rewards/WishSettingsStoreComponents.h"

#include "platform/engine/templates.h"
#include "rewards/UICleanAds.h"
#include "rewards/UIDesire.h"
#include "rewards/UIDesireItem.h"
#include "rewards/UIDesireSuit.h"
#include "rewards/UIDesireSuitItemParent.h"
#include "rewards/UIDesureShowItem.h"
#include "rewards/UIRate.h"
#include "rewards/UISetting.h"
#include "rewards/UISettingItem.h"

void RegisterWishSettingsStoreComponents() {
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
