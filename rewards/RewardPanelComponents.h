#pragma once

// Registers the component types of the sign-in, reward pop-up, achievement and lucky-draw
// panels with the engine's ComponentRegistry, so templates can name them: UIShowReward,
// UISignIn, UIAchieve, UIAchieveItem, UIAchievenTips, UILuckDram. Safe to call more than once.
void RegisterRewardPanelComponents();
