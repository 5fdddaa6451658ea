/*
 * Ties the lobby and match set-up classes to the names under which templates ask for them.
 */
#include "battle/PKLobbyComponents.h"

#include "battle/UIMatchopponent.h"
#include "battle/UIPK.h"
#include "battle/UIPKDescribe.h"
#include "battle/UIPKGetSuit.h"
#include "battle/UIPkItemInfo.h"
#include "battle/UIRankIntroduce.h"
#include "battle/UISettingName.h"
#include "platform/engine/templates.h"

// Has to run before a template using these names is instantiated. Each string must match the
// template's spelling, which the compiler can't check.
void RegisterPKLobbyComponents() {
    eng::ComponentRegistry::Register<UIPK>("UIPK");
    eng::ComponentRegistry::Register<UIPkItemInfo>("UIPkItemInfo");
    eng::ComponentRegistry::Register<UIRankIntroduce>("UIRankIntroduce");
    eng::ComponentRegistry::Register<UISettingName>("UISettingName");
    eng::ComponentRegistry::Register<UIMatchopponent>("UIMatchopponent");
    eng::ComponentRegistry::Register<UIPKDescribe>("UIPKDescribe");
    eng::ComponentRegistry::Register<UIPKGetSuit>("UIPKGetSuit");
}
