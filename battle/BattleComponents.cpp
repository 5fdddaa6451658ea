/*
 * Binds the names used in templates to the C++ classes of the battle screens, one Register call
 * per class, so that instantiating a scene or panel can create them.
 */
#include "battle/BattleComponents.h"

#include "battle/UIMatchopponent.h"
#include "battle/UIPK.h"
#include "battle/UIPKAni.h"
#include "battle/UIPKDescribe.h"
#include "battle/UIPKFail.h"
#include "battle/UIPKGetSuit.h"
#include "battle/UIPKReadly.h"
#include "battle/UIPKReadlyItem.h"
#include "battle/UIPKReadlyShowItem.h"
#include "battle/UIPKScores.h"
#include "battle/UIPKWin.h"
#include "battle/UIPkItemInfo.h"
#include "battle/UIRankIntroduce.h"
#include "battle/UISettingName.h"
#include "platform/engine/templates.h"

// GameHost::Boot calls this before the first scene is built. The string is what a template refers
// to, so renaming a class must leave its string alone unless the templates change too. A new
// battle component needs its include above and a line here.
void RegisterBattleComponents() {
    eng::ComponentRegistry::Register<UIPK>("UIPK");
    eng::ComponentRegistry::Register<UIPkItemInfo>("UIPkItemInfo");
    eng::ComponentRegistry::Register<UIRankIntroduce>("UIRankIntroduce");
    eng::ComponentRegistry::Register<UISettingName>("UISettingName");
    eng::ComponentRegistry::Register<UIMatchopponent>("UIMatchopponent");
    eng::ComponentRegistry::Register<UIPKDescribe>("UIPKDescribe");
    eng::ComponentRegistry::Register<UIPKGetSuit>("UIPKGetSuit");

    eng::ComponentRegistry::Register<UIPKReadly>("UIPKReadly");
    eng::ComponentRegistry::Register<UIPKReadlyItem>("UIPKReadlyItem");
    eng::ComponentRegistry::Register<UIPKReadlyShowItem>("UIPKReadlyShowItem");
    eng::ComponentRegistry::Register<UIPKAni>("UIPKAni");
    eng::ComponentRegistry::Register<UIPKScores>("UIPKScores");
    eng::ComponentRegistry::Register<UIPKWin>("UIPKWin");
    eng::ComponentRegistry::Register<UIPKFail>("UIPKFail");
}
