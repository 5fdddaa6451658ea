/*
 * Binds the names that templates use for the battle round's components to their C++ types. The
 * registration has to run before a template naming one of them is built, and each string must
 * match the template's spelling.
 */
#include "battle/PKRoundComponents.h"

#include "battle/UIPKAni.h"
#include "battle/UIPKFail.h"
#include "battle/UIPKReadly.h"
#include "battle/UIPKReadlyItem.h"
#include "battle/UIPKReadlyShowItem.h"
#include "battle/UIPKScores.h"
#include "battle/UIPKWin.h"
#include "platform/engine/templates.h"

void RegisterPKRoundComponents() {
    eng::ComponentRegistry::Register<UIPKReadly>("UIPKReadly");
    eng::ComponentRegistry::Register<UIPKReadlyItem>("UIPKReadlyItem");
    eng::ComponentRegistry::Register<UIPKReadlyShowItem>("UIPKReadlyShowItem");
    eng::ComponentRegistry::Register<UIPKAni>("UIPKAni");
    eng::ComponentRegistry::Register<UIPKScores>("UIPKScores");
    eng::ComponentRegistry::Register<UIPKWin>("UIPKWin");
    eng::ComponentRegistry::Register<UIPKFail>("UIPKFail");
}
