/*
 * Registers the widget and effect types alone, for a program that uses them without the session
 * objects and UIModel that RegisterCoreComponents adds. Names and types match that function's, so
 * a template means the same under both.
 */
#include "core/CoreWidgets.h"

#include "core/AlphaButtonClickMask.h"
#include "core/BnlButton.h"
#include "core/BnlRichText.h"
#include "core/FrameAnimator.h"
#include "core/FrameController.h"
#include "core/UIAnimator.h"
#include "core/UIPanelExit.h"
#include "platform/engine/templates.h"

void RegisterCoreWidgetComponents() {
    eng::ComponentRegistry::Register<UIAnimator>("UIAnimator");
    eng::ComponentRegistry::Register<UIPanelExit>("UIPanelExit");
    eng::ComponentRegistry::Register<FrameAnimator>("FrameAnimator");
    eng::ComponentRegistry::Register<FrameController>("FrameController");
    eng::ComponentRegistry::Register<BnlRichText>("BnlRichText");
    eng::ComponentRegistry::Register<BnlButton>("BnlButton");
    eng::ComponentRegistry::Register<AlphaButtonClickMask>("AlphaButtonClickMask");
}
