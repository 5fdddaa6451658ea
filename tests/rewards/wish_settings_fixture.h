#pragma once

#include <string>

#include "platform/ui/button.h"
#include "rewards/RewardsComponents.h"
#include "rewards_fixture.h"

namespace rewardstest {

// The reward-panel game with the wishing, settings, rate and store panels registered too.
class WishSettingsTest : public RewardsTest {
protected:
    void BootAll() {
        RegisterRewardsComponents();
        BootGame();
    }
    // Opens a panel and lets its first frame run.
    eng::SceneObject* Open(UIPanelType type) {
        eng::SceneObject* o = UIBase::LoadPanel(type);
        Step();
        return o;
    }
    bool Shown(UIPanelType type, const std::string& path) {
        eng::SceneObject* o = Widget(type, path);
        return o && o->activeInHierarchy();
    }
    bool Usable(UIPanelType type, const std::string& path) {
        eng::SceneObject* o = Widget(type, path);
        auto* b = o ? o->GetComponent<eng::Button>() : nullptr;
        return b && b->IsInteractable();
    }
};

}  // namespace rewardstest
