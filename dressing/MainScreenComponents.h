#pragma once

// Registers the component types of the main screen with the engine's ComponentRegistry, so
// templates can name them: UIMain, UIMainBtn, UIMainSaveItem, UIPet, UICommonMove,
// UISetName. Safe to call more than once.
void RegisterMainScreenComponents();
