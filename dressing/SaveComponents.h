#pragma once

// Registers the component types of the save flow with the engine's ComponentRegistry, so
// templates can name them: UISaveTip. Safe to call more than once.
void RegisterSaveComponents();
