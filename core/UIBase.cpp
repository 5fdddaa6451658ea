/*
 * Opens, shows, closes and messages UI panels through PanelList, a registry that maps a panel type
 * to a handle on its object. One form of LoadPanel fills it, and GetPanelObject is the checked
 * lookup for a single type. A handle can outlive its object, so entries are resolved again on use.
 * As a component the class forwards engine callbacks to its own hooks and registers the refresh
 * message that SendAllMsg broadcasts by default.
 */
#include "core/UIBase.h"

#include <string>

#include "core/UIPanelExit.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/ui/camera.h"  // event_data.h resolves Ref<Camera> inline
#include "platform/ui/event_data.h"
#include "platform/ui/event_trigger.h"

namespace {

std::string TemplatePath(UIPanelType type) { return "UIPrefab/" + std::string(UIPanelTypeName(type)); }

// Instantiates the panel template, or logs why not. A type whose panel is not packed with
// this build has no template: that is one line, not a fault of the caller.
eng::SceneObject* InstantiatePanel(UIPanelType type, eng::SceneObject* parent) {
    if (UIPanelTypeName(type).empty()) {
        eng::LogError("UIBase: no panel type " + std::to_string(static_cast<int>(type)));
        return nullptr;
    }
    const std::string path = TemplatePath(type);
    if (!eng::Resources::Locate(path + ".json")) {
        eng::LogWarning("UIBase: no template " + path + ", panel not opened");
        return nullptr;
    }
    if (!parent) parent = UIBase::UICanvas();
    if (!parent) eng::LogWarning("UIBase: no shown \"CanvasUI\"; " + path + " opens as a root");
    return eng::Templates::Instantiate(path, parent);
}

void AddEntry(eng::EventTrigger& trigger, eng::EventTriggerType kind, UIBase::PointerCallback callBack) {
    // The cast gives null when the event carries no pointer data, so callbacks must be ready for
    // null.
    trigger.Add(kind, [callBack = std::move(callBack)](eng::BaseEventData& data) {
        if (callBack) callBack(dynamic_cast<eng::PointerEventData*>(&data));
    });
}

}  // namespace

UIBase::UIBase() {
    // The handler is registered under this text, so it must match the default in SendAllMsg letter
    // for letter.
    RegisterMethod("RefrshUI", [this] { RefrshUI(); });
}

UIBase::~UIBase() = default;

void UIBase::Awake() { Init(); }
void UIBase::OnEnable() { InitActive(); }
void UIBase::Start() { InitStartAddEvent(); }
void UIBase::OnDestroy() { UIDestroy(); }

eng::SceneObject* UIBase::UICanvas() { return eng::engine().Find("CanvasUI"); }
eng::SceneObject* UIBase::CanvasMian() { return eng::engine().Find("CanvasMain"); }
eng::SceneObject* UIBase::gameManager() { return eng::engine().Find("GameManager"); }

eng::SceneObject* UIBase::GetPanelObject(UIPanelType type) {
    const eng::Ref<eng::SceneObject>* entry = PanelList.Find(type);
    if (!entry) return nullptr;
    eng::SceneObject* o = entry->Get();
    // An object already marked for destruction counts as gone, though its handle still resolves.
    return o && !o->IsDestroying() ? o : nullptr;
}

eng::SceneObject* UIBase::LoadPanel(UIPanelType type, eng::SceneObject* parent) {
    if (PanelList.Contains(type)) {
        if (eng::SceneObject* o = GetPanelObject(type)) {
            // An open panel is shown again where it is; the parent argument is not applied to it.
            o->SetActive(true);
            return o;
        }
        // Destroyed behind the registry's back (a parent closed with it): open it afresh.
        eng::LogWarning("UIBase: registered " + std::string(UIPanelTypeName(type)) + " was gone; opening it again");
        PanelList.Erase(type);
    }
    eng::SceneObject* o = InstantiatePanel(type, parent);
    if (!o) return nullptr;
    PanelList.Insert(type, eng::Ref<eng::SceneObject>(o));
    return o;
}

eng::SceneObject* UIBase::LoadPanel(UIPanelType type, bool /*isAddPanel*/, eng::SceneObject* parent) {
    // Not entered in PanelList: each call makes another copy, and RemovePanel and ActivePanel do
    // not reach it, so the caller must keep the pointer.
    return InstantiatePanel(type, parent);
}

void UIBase::RemovePanel(UIPanelType type) {
    if (!PanelList.Contains(type)) return;
    eng::SceneObject* o = GetPanelObject(type);
    if (type == UIPanelType::UIPK && o) {
        // The lobby keeps its state and its attempt refill while closed.
        o->SetActive(false);
        // The entry stays in PanelList, so the next LoadPanel shows this same object.
        return;
    }
    // Erased before the exit plays, so a LoadPanel during the animation opens a fresh copy instead
    // of returning the closing one.
    PanelList.Erase(type);
    if (!o) return;
    // When Play returns true the object is not destroyed here; it has to live on for its exit.
    if (auto* exit = o->GetComponent<UIPanelExit>(); exit && exit->Play()) return;
    eng::engine().Destroy(o);
}

void UIBase::RemoveAllPanel(bool /*isRemover*/) {
    std::vector<eng::Ref<eng::SceneObject>> objects;
    for (auto& [type, ref] : PanelList) objects.push_back(ref);
    // Cleared before the objects go, so code run by their destruction finds an empty registry.
    // Unlike RemovePanel, this plays no exits and does not spare UIPK.
    PanelList.Clear();
    for (auto& ref : objects)
        if (eng::SceneObject* o = ref.Get(); o && !o->IsDestroying()) eng::engine().Destroy(o);
}

void UIBase::ActivePanel(UIPanelType type) {
    if (eng::SceneObject* o = GetPanelObject(type)) o->SetActive(!o->activeSelf());
}

void UIBase::ActivePanel(UIPanelType type, bool isActive) {
    if (eng::SceneObject* o = GetPanelObject(type)) o->SetActive(isActive);
}

void UIBase::SendAllMsg(std::string_view str, const std::function<void()>& /*action*/) {
    const std::string message = str.empty() ? std::string("RefrshUI") : std::string(str);
    // Handlers may open or close panels: walk a snapshot and re-check each handle.
    std::vector<eng::Ref<eng::SceneObject>> targets;
    for (auto& [type, ref] : PanelList) targets.push_back(ref);
    for (auto& ref : targets) {
        eng::SceneObject* o = ref.Get();
        // Panels that are inactive when their turn comes miss the message; nothing is queued for
        // them.
        if (o && !o->IsDestroying() && o->activeSelf()) o->BroadcastMessage(message);
    }
}

void UIBase::AddDragEvent(eng::EventTrigger& trigger, PointerCallback callBack) {
    AddEntry(trigger, eng::EventTriggerType::Drag, std::move(callBack));
}

void UIBase::AddDownEvent(eng::EventTrigger& trigger, PointerCallback callBack) {
    AddEntry(trigger, eng::EventTriggerType::PointerDown, std::move(callBack));
}

void UIBase::AddPointerUpEvent(eng::EventTrigger& trigger, PointerCallback callBack) {
    AddEntry(trigger, eng::EventTriggerType::PointerUp, std::move(callBack));
}
