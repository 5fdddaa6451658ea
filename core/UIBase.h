#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/PlayerData.h"
#include "core/SaveFile.h"
#include "core/UIPanelType.h"
#include "platform/engine/ordered_map.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace eng {
class EventTrigger;        // pointer-event trigger of the UI toolkit
struct PointerEventData;   // what a pointer event carries
}  // namespace eng

// Base of every panel: a scene object made from the template "UIPrefab/<type>" that carries
// one UIBase component. The five operations map onto the engine's callbacks:
//   Init              Awake      (created; find child widgets by path)
//   InitStartAddEvent Start      (once, before the first shown frame; wire listeners)
//   RefrshUI          the message "RefrshUI" broadcast by SendAllMsg (re-apply texts)
//   InitActive        OnEnable   (each time shown, at creation too)
//   UIDestroy         OnDestroy  (end of the frame of destruction)
// Subclasses override these five and leave the engine callbacks alone.
//
// The statics hold the one player record, the registry of live panels (weak handles, at
// most one per type) and the state of the current outfit battle, for the whole run.
// Main thread only.
class UIBase : public eng::Component {
public:
    UIBase();
    ~UIBase() override;

    // [Panel life]
    virtual void Init() = 0;
    virtual void InitStartAddEvent() = 0;
    virtual void RefrshUI() = 0;
    virtual void InitActive() = 0;
    virtual void UIDestroy() = 0;

    // [Statics]
    static inline PlayerData playerData;
    static inline eng::OrderedMap<UIPanelType, eng::Ref<eng::SceneObject>> PanelList;
    static inline int PkId = 0;
    static inline std::vector<std::string> PKnameList;
    static inline std::string PkAiString;
    static inline std::string PkAiStyle;
    static inline std::string pkName;
    static inline std::string icon;

    // Looked up by name on every use; nullptr when the object is absent or hidden.
    static eng::SceneObject* UICanvas();    // "CanvasUI", default parent of panels
    static eng::SceneObject* CanvasMian();  // "CanvasMain", parent of the main screen
    static eng::SceneObject* gameManager(); // "GameManager", the host of UIManager

    // [Opening and closing]
    // - LoadPanel of a registered type switches its object on (same object, same parent;
    //   InitActive runs when it was hidden). Otherwise it instantiates "UIPrefab/<type>" under
    //   `parent` (UICanvas() when null); Init and InitActive run inside, then the object is
    //   entered in PanelList. A missing template logs one line and opens nothing.
    //   Returns the panel object, or nullptr.
    // - RemovePanel: UIPK is only hidden and stays registered; any other type is unregistered
    //   at once and destroyed (UIDestroy at the end of the frame), or, when its root carries
    //   a UIPanelExit and it is shown, destroyed at the end of that short exit. Unregistered:
    //   nothing.
    static eng::SceneObject* LoadPanel(UIPanelType type, eng::SceneObject* parent = nullptr);
    static void RemovePanel(UIPanelType type);
    // Instantiates the template of `type` without registering it.
    static eng::SceneObject* LoadPanel(UIPanelType type, bool isAddPanel, eng::SceneObject* parent);
    // Destroys every registered panel (the lobby too) and empties the registry.
    static void RemoveAllPanel(bool isRemover = false);
    // Toggles, or sets, a registered panel shown or hidden; nothing for an unregistered type.
    static void ActivePanel(UIPanelType type);
    static void ActivePanel(UIPanelType type, bool isActive);
    // Broadcasts the message `str` ("RefrshUI" when empty) to every registered panel whose own
    // object is switched on, and to its shown children. `action` plays no part.
    static void SendAllMsg(std::string_view str = {}, const std::function<void()>& action = {});

    // The live panel object of `type`, or nullptr; and its component of type T.
    static eng::SceneObject* GetPanelObject(UIPanelType type);
    template <class T> static T* GetPanel(UIPanelType type) {
        eng::SceneObject* o = GetPanelObject(type);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // [Pointer events] Add one entry to `trigger`; `callBack` gets the event as a pointer
    // event, or nullptr when the data is of another kind.
    using PointerCallback = std::function<void(eng::PointerEventData*)>;
    static void AddDragEvent(eng::EventTrigger& trigger, PointerCallback callBack);
    static void AddDownEvent(eng::EventTrigger& trigger, PointerCallback callBack);
    static void AddPointerUpEvent(eng::EventTrigger& trigger, PointerCallback callBack);

    // [Save file] The whole player record to and from `path` in the .NET binary format.
    // Save: false (and one log line) when the write failed; the previous file then stays.
    // Load: none when the file is missing or cannot be read as a player record.
    template <class T> static bool UniversalSaveDataByBF(const std::string& path, const T& t) {
        static_assert(std::is_same_v<T, PlayerData>, "the save file holds only the player record");
        return SavePlayerDataFile(path, t);
    }
    template <class T> static std::optional<T> UniversalLoadDataByBF(const std::string& path) {
        static_assert(std::is_same_v<T, PlayerData>, "the save file holds only the player record");
        return LoadPlayerDataFile(path);
    }

    // [Engine callbacks] final: panels override the five operations above instead.
    void Awake() final;
    void OnEnable() final;
    void Start() final;
    void OnDestroy() final;

    UIBase(const UIBase&) = delete;
    UIBase& operator=(const UIBase&) = delete;
};
