/*
 * Wires one button to a pass over a list of permission names, so each click requests those not yet
 * reported as granted.
 */
#include "server/devpanels/ccccccccc.h"

#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "server/devpanels/AndroidPermission.h"

void ccccccccc::Deserialize(const eng::TemplateFields& fields) {
    btn = fields.ComponentRef<eng::Button>("btn");
}

void ccccccccc::Start() {
    eng::Button* button = btn.Get();
    if (!button) {
        eng::LogWarning("ccccccccc: no button on " + gameObject().Path());
        return;
    }
    // The listener holds a Ref rather than this and resolves it per click, so a click that finds
    // no component does nothing.
    eng::Ref<ccccccccc> self(this);
    button->onClick.AddListener([self] {
        if (ccccccccc* c = self.Get()) c->RequestMissing();
    });
}

void ccccccccc::RequestMissing() {
    for (const std::string& name : strs) {
        if (AndroidPermission::HasUserAuthorizedPermission(name)) continue;
        eng::Log("????" + name);
        AndroidPermission::RequestUserPermission(name);
        eng::Log("add RequestUserPermission: " + name);
    }
}
