#pragma once

// Registers the component types of rewards with the engine's ComponentRegistry, so
// templates can name them: the sign-in, reward pop-up, achievement and lucky-draw panels
// (UIShowReward, UISignIn, UIAchieve, UIAchieveItem, UIAchievenTips, UILuckDram), the wishing
// panel and wish-suit list (UIDesire, UIDesureShowItem, UIDesireItem, UIDesireSuit,
// UIDesireSuitItemParent), the settings, the rate prompt and the ad-removal store
// (UISetting, UISettingItem, UIRate, UICleanAds). Safe to call more than once.
void RegisterRewardsComponents();
