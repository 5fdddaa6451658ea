#pragma once

// Registers the component types of core with the engine's ComponentRegistry, so templates
// can name them: the start-up and session objects (GameManager, SetCameraAndCanvas,
// TimeManager, UIManager, UINoNetWork), the doll (UIModel) and the shared widgets and
// effects (UIAnimator, UIPanelExit, FrameAnimator, FrameController, BnlRichText, BnlButton,
// AlphaButtonClickMask).
// Safe to call more than once.
void RegisterCoreComponents();
