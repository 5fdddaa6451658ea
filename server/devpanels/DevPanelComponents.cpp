/*
 * Ties the names written in templates to the component classes behind them; a string changed here
 * must change in the templates that use it too.
 */
#include "server/devpanels/DevPanelComponents.h"

#include "platform/engine/templates.h"
#include "server/devpanels/FPSCounter.h"
#include "server/devpanels/NetworkTest.h"
#include "server/devpanels/ccccccccc.h"
#include "server/devpanels/demoLogin.h"

void RegisterDevPanelComponents() {
    eng::ComponentRegistry::Register<NetworkTest>("NetworkTest");
    eng::ComponentRegistry::Register<ccccccccc>("ccccccccc");
    eng::ComponentRegistry::Register<demoLogin>("demoLogin");
    eng::ComponentRegistry::Register<BrenloFW::FPSCounter>("FPSCounter");
}
