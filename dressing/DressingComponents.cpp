/*
 * Ties each dressing component class to the name that templates use for it. One call covers the
 * dress-up screen, the main screen, the save dialog, the closet and the DIY designer. It has to
 * run before a template naming one of these types is built. The class headers are all included
 * because registration needs the complete types.
 */
#include "dressing/DressingComponents.h"

#include "dressing/Hand.h"
#include "dressing/UIAttire.h"
#include "dressing/UIAttireShowItem.h"
#include "dressing/UIColor.h"
#include "dressing/UICommonMove.h"
#include "dressing/UIContentBtn.h"
#include "dressing/UIDIY.h"
#include "dressing/UIDIYDye.h"
#include "dressing/UIDIYDyeItem.h"
#include "dressing/UIDiyTips.h"
#include "dressing/UILableBtn.h"
#include "dressing/UIMain.h"
#include "dressing/UIMainBtn.h"
#include "dressing/UIMainSaveItem.h"
#include "dressing/UIPet.h"
#include "dressing/UIPromptJump.h"
#include "dressing/UISaveTip.h"
#include "dressing/UISetName.h"
#include "dressing/UIWardrobe.h"
#include "dressing/UIWardrobeItem.h"
#include "platform/engine/templates.h"

void RegisterDressingComponents() {
    // The string is what a template writes as a component's "type". Renaming a class must leave it
    // alone, or the templates must change with it.
    eng::ComponentRegistry::Register<UIAttire>("UIAttire");
    eng::ComponentRegistry::Register<UIAttireShowItem>("UIAttireShowItem");
    eng::ComponentRegistry::Register<UIColor>("UIColor");
    eng::ComponentRegistry::Register<UILableBtn>("UILableBtn");
    eng::ComponentRegistry::Register<UIContentBtn>("UIContentBtn");
    eng::ComponentRegistry::Register<UIPromptJump>("UIPromptJump");

    eng::ComponentRegistry::Register<UIMain>("UIMain");
    eng::ComponentRegistry::Register<UIMainBtn>("UIMainBtn");
    eng::ComponentRegistry::Register<UIMainSaveItem>("UIMainSaveItem");
    eng::ComponentRegistry::Register<UIPet>("UIPet");
    eng::ComponentRegistry::Register<UICommonMove>("UICommonMove");
    eng::ComponentRegistry::Register<UISetName>("UISetName");
    eng::ComponentRegistry::Register<UISaveTip>("UISaveTip");

    eng::ComponentRegistry::Register<UIWardrobe>("UIWardrobe");
    eng::ComponentRegistry::Register<UIWardrobeItem>("UIWardrobeItem");
    eng::ComponentRegistry::Register<UIDIY>("UIDIY");
    eng::ComponentRegistry::Register<UIDiyTips>("UIDiyTips");
    eng::ComponentRegistry::Register<UIDIYDye>("UIDIYDye");
    eng::ComponentRegistry::Register<UIDIYDyeItem>("UIDIYDyeItem");
    // The hint hand belongs with the paint editor: it sits under the editor's object and holds a
    // reference to it.
    eng::ComponentRegistry::Register<Hand>("Hand");
}
