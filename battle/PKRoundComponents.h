#pragma once

// Registers the component types of a battle round with the engine's ComponentRegistry, so
// templates can name them: UIPKReadly, UIPKReadlyItem, UIPKReadlyShowItem, UIPKAni,
// UIPKScores, UIPKWin, UIPKFail. Safe to call more than once.
void RegisterPKRoundComponents();
