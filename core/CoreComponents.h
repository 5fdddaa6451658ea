#pragma once

// Registers the component types of core with the engine's ComponentRegistry, so templates
// can name them: GameManager, SetCameraAndCanvas, TimeManager, UIManager, UIModel,
// UINoNetWork. Safe to call more than once.
void RegisterCoreComponents();
