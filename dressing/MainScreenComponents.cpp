/*
 * Binds main-screen component types to the strings templates look them up by; such a string is
 * shared with the templates and has to stay as it is even if its C++ class is renamed.
 */
#include "dressing/MainScreenComponents.h"

#include "dressing/UICommonMove.h"
#include "dressing/UIMain.h"
#include "dressing/UIMainBtn.h"
#include "dressing/UIMainSaveItem.h"
#include "dressing/UIPet.h"
#include "dressing/UISetName.h"
#include "platform/engine/templates.h"

void RegisterMainScreenComponents() {
    eng::ComponentRegistry::Register<UIMain>("UIMain");
    eng::ComponentRegistry::Register<UIMainBtn>("UIMainBtn");
    eng::ComponentRegistry::Register<UIMainSaveItem>("UIMainSaveItem");
    eng::ComponentRegistry::Register<UIPet>("UIPet");
    eng::ComponentRegistry::Register<UICommonMove>("UICommonMove");
    eng::ComponentRegistry::Register<UISetName>("UISetName");
}
