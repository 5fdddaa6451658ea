#pragma once

// Registers the component types of dressing with the engine's ComponentRegistry, so
// templates can name them: the dress-up screen (UIAttire, UIAttireShowItem, UIColor,
// UILableBtn, UIContentBtn, UIPromptJump), the main screen (UIMain, UIMainBtn,
// UIMainSaveItem, UIPet, UICommonMove, UISetName), the save flow (UISaveTip), the closet and
// the DIY designer (UIWardrobe, UIWardrobeItem, UIDIY, UIDiyTips, UIDIYDye, UIDIYDyeItem,
// Hand). Safe to call more than once.
void RegisterDressingComponents();
