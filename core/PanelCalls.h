#pragma once

#include "core/UIBase.h"
#include "core/UIPanelType.h"
#include "platform/engine/scene_object.h"

// The few public operations that one module calls on a panel of a module it may not
// include (core under all, dressing, battle and rewards beside each other). The panel
// derives from the interface next to UIBase; the caller finds it with PanelAs, so renaming
// an operation breaks the build instead of silently dropping the call. Main thread only.

// The lucky draw and the wishing panel: the one-second ticker refreshes their counters.
class ITickedPanel {
public:
    virtual ~ITickedPanel() = default;
    virtual void SetInit() = 0;
};

// The main screen: the ticker's red-dot check, and the lucky draw and wishing hiding their
// buttons on it for good.
class IMainScreen {
public:
    virtual ~IMainScreen() = default;
    virtual void HD() = 0;
    virtual void CloseWish() = 0;
    virtual void CloseLuck() = 0;
};

// The PK suit draw: the reward pop-up that showed its prize was claimed.
class IPKSuitDraw {
public:
    virtual ~IPKSuitDraw() = default;
    virtual void CallBack() = 0;
};

// The component of the registered panel `type`, shown or hidden, that offers I; null when
// no such panel is registered or it offers none. Valid for this call only.
template <class I>
I* PanelAs(UIPanelType type) {
    eng::SceneObject* o = UIBase::GetPanelObject(type);
    if (!o) return nullptr;
    for (const auto& c : o->components())
        if (auto* offered = dynamic_cast<I*>(c.get())) return offered;
    return nullptr;
}
