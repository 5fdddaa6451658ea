#pragma once

// Helpers every panel shares. Main thread only.
namespace PanelKit {

// The click sound of buttons and the item-change sound of cells, each one play through
// GameManager::addBtnMusic: silent while music is off or before GameManager exists.
void PlayClick();
void PlayChange();

}  // namespace PanelKit
