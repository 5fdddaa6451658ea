#pragma once

#include "core/GameManager.h"
#include "core/UIBase.h"
#include "core/UIManager.h"

namespace testsupport {

// The game keeps its state in statics: each test starts from a fresh record and no panels.
inline void ResetGameStatics() {
    UIBase::PanelList.Clear();
    UIBase::playerData = PlayerData{};
    GameManager::AdsCallBack.Clear();
    GameManager::isbool = true;
    GameManager::JumpTipUI = 0;
    GameManager::jumpTipList.clear();
    UIManager::TimeCp = UIManager::kTabCoolDown;
}

}  // namespace testsupport
