#pragma once

// Registers the component types of core with the engine's ComponentRegistry, so templates
// can name them: GameManager, SetCameraAndCanvas, TimeManager, UIManager, UINoNetWork.
// Safe to call more than once.
void RegisterCoreComponents();
