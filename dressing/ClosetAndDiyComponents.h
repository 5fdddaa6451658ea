#pragma once

// Registers the component types of the closet and the DIY designer with the engine's
// ComponentRegistry, so templates can name them: UIWardrobe, UIWardrobeItem, UIDIY,
// UIDiyTips, UIDIYDye, UIDIYDyeItem, Hand. Safe to call more than once.
void RegisterClosetAndDiyComponents();
