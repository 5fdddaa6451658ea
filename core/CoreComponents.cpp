#include "core/CoreComponents.h"

#include "core/GameManager.h"
#include "core/SetCameraAndCanvas.h"
#include "core/TimeManager.h"
#include "core/UIManager.h"
#include "core/UIModel.h"
#include "core/UINoNetWork.h"
#include "platform/engine/templates.h"

void RegisterCoreComponents() {
    eng::ComponentRegistry::Register<GameManager>("GameManager");
    eng::ComponentRegistry::Register<SetCameraAndCanvas>("SetCameraAndCanvas");
    eng::ComponentRegistry::Register<TimeManager>("TimeManager");
    eng::ComponentRegistry::Register<UIManager>("UIManager");
    eng::ComponentRegistry::Register<UIModel>("UIModel");
    eng::ComponentRegistry::Register<UINoNetWork>("UINoNetWork");
}
