#include "core/PanelKit.h"

#include "core/GameManager.h"

namespace PanelKit {

void PlayClick() {
    if (GameManager* gm = GameManager::instance.Get()) gm->addBtnMusic(gm->Trf, gm->btn);
}

void PlayChange() {
    if (GameManager* gm = GameManager::instance.Get()) gm->addBtnMusic(gm->Trf, gm->huanzhuang);
}

}  // namespace PanelKit
