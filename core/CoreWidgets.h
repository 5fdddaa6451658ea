#pragma once

// Registers the widget and effect components of core with the engine's ComponentRegistry,
// so templates can name them: UIAnimator, FrameAnimator, FrameController, BnlRichText,
// BnlButton, AlphaButtonClickMask. Safe to call more than once.
void RegisterCoreWidgetComponents();
