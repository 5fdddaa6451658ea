/*
 * Opens the reward pop-up first and only then runs the stored call, because that call may look the
 * opened panel up.
 */
#include "battle/PKRewardHook.h"

#include <utility>

#include "core/UIBase.h"
#include "platform/engine/log.h"

void PKRewardHook::Set(ShowItem show) { show_ = std::move(show); }

void PKRewardHook::Show(const std::string& itemId) {
    UIBase::LoadPanel(UIPanelType::UIShowReward);
    if (show_)
        show_(itemId);
    else
        eng::LogWarning("PKRewardHook: no reward pop-up call set; \"" + itemId + "\" not shown");
}
