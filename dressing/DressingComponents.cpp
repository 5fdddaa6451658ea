#include "dressing/DressingComponents.h"

#include "dressing/UIAttire.h"
#include "dressing/UIAttireShowItem.h"
#include "dressing/UIColor.h"
#include "dressing/UIContentBtn.h"
#include "dressing/UILableBtn.h"
#include "dressing/UIPromptJump.h"
#include "platform/engine/templates.h"

void RegisterDressingComponents() {
    eng::ComponentRegistry::Register<UIAttire>("UIAttire");
    eng::ComponentRegistry::Register<UIAttireShowItem>("UIAttireShowItem");
    eng::ComponentRegistry::Register<UIColor>("UIColor");
    eng::ComponentRegistry::Register<UILableBtn>("UILableBtn");
    eng::ComponentRegistry::Register<UIContentBtn>("UIContentBtn");
    eng::ComponentRegistry::Register<UIPromptJump>("UIPromptJump");
}
