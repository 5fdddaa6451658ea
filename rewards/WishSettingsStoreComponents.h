#pragma once

// Registers the component types of the wishing panel, the wish-suit list, the settings, the
// rate prompt and the ad-removal store with the engine's ComponentRegistry, so templates can
// name them: UIDesire, UIDesureShowItem, UIDesireItem, UIDesireSuit, UIDesireSuitItemParent,
// UISetting, UISettingItem, UIRate, UICleanAds. Safe to call more than once.
void RegisterWishSettingsStoreComponents();
