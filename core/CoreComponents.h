#pragma once

// Registers the component types of core with the engine's ComponentRegistry, so templates
// can name them: the start-up and session objects (GameManager, SetCameraAndCanvas,
// TimeManager, UIManager, UINoNetWork) and the shared widgets and effects (UIAnimator,
// FrameAnimator, FrameController, BnlRichText, BnlButton, AlphaButtonClickMask).
// Safe to call more than once.
void RegisterCoreComponents();
