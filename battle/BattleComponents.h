#pragma once

// Registers the component types of the outfit battle with the engine's ComponentRegistry, so
// templates can name them: the lobby and the match set-up (UIPK, UIPkItemInfo,
// UIRankIntroduce, UISettingName, UIMatchopponent, UIPKDescribe, UIPKGetSuit) and a round
// (UIPKReadly, UIPKReadlyItem, UIPKReadlyShowItem, UIPKAni, UIPKScores, UIPKWin, UIPKFail).
// Safe to call more than once.
void RegisterBattleComponents();
