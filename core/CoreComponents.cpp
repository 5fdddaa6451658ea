/*
 * Binds component classes to the string names that templates use in their "type" member, so an
 * engine template can create them by name. It holds no state and reads nothing back; it has to run
 * before a template naming one of these types is loaded. A string is a contract with the template
 * files: changing one here leaves templates with the old name without a match.
 */
#include "core/CoreComponents.h"

#include "core/AlphaButtonClickMask.h"
#include "core/BnlButton.h"
#include "core/BnlRichText.h"
#include "core/FrameAnimator.h"
#include "core/FrameController.h"
#include "core/GameManager.h"
#include "core/SetCameraAndCanvas.h"
#include "core/TimeManager.h"
#include "core/UIAnimator.h"
#include "core/UIManager.h"
#include "core/UIModel.h"
#include "core/UINoNetWork.h"
#include "core/UIPanelExit.h"
#include "platform/engine/templates.h"

void RegisterCoreComponents() {
    eng::ComponentRegistry::Register<GameManager>("GameManager");
    eng::ComponentRegistry::Register<SetCameraAndCanvas>("SetCameraAndCanvas");
    eng::ComponentRegistry::Register<TimeManager>("TimeManager");
    eng::ComponentRegistry::Register<UIManager>("UIManager");
    eng::ComponentRegistry::Register<UIModel>("UIModel");
    eng::ComponentRegistry::Register<UINoNetWork>("UINoNetWork");

    // These seven widget entries also stand in RegisterCoreWidgetComponents with the same names
    // and types, so a change to one list belongs in the other.
    eng::ComponentRegistry::Register<UIAnimator>("UIAnimator");
    eng::ComponentRegistry::Register<UIPanelExit>("UIPanelExit");
    eng::ComponentRegistry::Register<FrameAnimator>("FrameAnimator");
    eng::ComponentRegistry::Register<FrameController>("FrameController");
    eng::ComponentRegistry::Register<BnlRichText>("BnlRichText");
    eng::ComponentRegistry::Register<BnlButton>("BnlButton");
    eng::ComponentRegistry::Register<AlphaButtonClickMask>("AlphaButtonClickMask");
}
