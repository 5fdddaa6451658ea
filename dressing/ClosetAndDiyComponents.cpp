/*
 * Ties the closet and DIY component classes to the names by which templates ask for them.
 */
#include "dressing/ClosetAndDiyComponents.h"

#include "dressing/Hand.h"
#include "dressing/UIDIY.h"
#include "dressing/UIDIYDye.h"
#include "dressing/UIDIYDyeItem.h"
#include "dressing/UIDiyTips.h"
#include "dressing/UIWardrobe.h"
#include "dressing/UIWardrobeItem.h"
#include "platform/engine/templates.h"

// Must run before a template naming one of these types is instantiated. Each string has to equal
// the name used in the templates, so renaming a class does not permit changing its string.
void RegisterClosetAndDiyComponents() {
    eng::ComponentRegistry::Register<UIWardrobe>("UIWardrobe");
    eng::ComponentRegistry::Register<UIWardrobeItem>("UIWardrobeItem");
    eng::ComponentRegistry::Register<UIDIY>("UIDIY");
    eng::ComponentRegistry::Register<UIDiyTips>("UIDiyTips");
    eng::ComponentRegistry::Register<UIDIYDye>("UIDIYDye");
    eng::ComponentRegistry::Register<UIDIYDyeItem>("UIDIYDyeItem");
    eng::ComponentRegistry::Register<Hand>("Hand");
}
