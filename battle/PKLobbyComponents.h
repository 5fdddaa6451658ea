#pragma once

// Registers the component types of the PK lobby and the match set-up with the engine's
// ComponentRegistry, so templates can name them: UIPK, UIPkItemInfo, UIRankIntroduce,
// UISettingName, UIMatchopponent, UIPKDescribe, UIPKGetSuit. Safe to call more than once.
void RegisterPKLobbyComponents();
