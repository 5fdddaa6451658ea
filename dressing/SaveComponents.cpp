/*
 * Binds the save dialog's component type to its template name.
 */
#include "dressing/SaveComponents.h"

#include "dressing/UISaveTip.h"
#include "platform/engine/templates.h"

void RegisterSaveComponents() { eng::ComponentRegistry::Register<UISaveTip>("UISaveTip"); }
