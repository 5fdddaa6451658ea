#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "core/SendInfo.h"
#include "core/UIBase.h"
#include "platform/engine/math.h"
#include "platform/engine/ordered_map.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "tables/ModelType.h"

namespace eng {
class Button;
class Camera;
class Image;
class Text;
struct Sprite;
class SpriteAtlas;
}  // namespace eng
struct Class_suit;
class UIModel;

// The dress-up screen (panel type 3): the doll, the category tabs, the scrolling item list,
// the hair colour bar and the buttons DIY, back, closet, music, empty and save.
// Its item buttons, colour swatches and tabs derive from it and reach the one live screen
// through the statics below; they leave the instance fields they inherit alone.
// - The statics are weak handles: they read as null once the screen is gone, until the
//   next screen's Init sets them again.
// - Main thread only.
class UIAttire : public UIBase {
public:
    UIAttire() = default;

    // [Statics] of the live screen.
    static inline eng::Ref<eng::SceneObject> content;  // "BG/Scroll View/Viewport/Content"
    static inline eng::Ref<eng::SceneObject> btnItem;  // "BG/Scroll View/Viewport/showItem", copied per row
    static inline eng::Ref<UIModel> uimodel;           // "BG/UIModel"
    static inline eng::Ref<eng::SceneObject> colorbg;  // "BG/colorbg", the hair colour bar

    // [Instance] Sprites and the DIY label come from the template; the rest is found by path.
    std::shared_ptr<eng::Sprite> audioCLose, audioOpen;  // music button icons: off, on
    eng::Ref<eng::Button> toBack, toSave, toResh, toMusic, toWardrobe, diy;
    eng::Ref<eng::Text> baocun, chongzhi, shengyin, yigui, diyText;
    eng::Ref<eng::Camera> MainCamera, AttCamera, LoadCamera;
    ItemData itemdata;                                // the doll being saved
    eng::OrderedMap<std::string, ItemData> thiData;   // the saved doll being edited, at most one
    std::vector<std::string> NameList;                // work list of the one-tap suit dress
    std::string diyPath;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override;

    // [Lists] Starts BornItem(name) on this component: after 0.2 s the list of the category
    // named by a ModelType member ("Body", "AfterHair") replaces the current one. A name that
    // is no member leaves the list as it is. Tabs call it on themselves.
    virtual void ReceiveToChildren(const std::string& name);
    // The icon and worn-texture atlases of a slot 1..18; none for other values.
    static std::optional<DressUp> getAtlas(ModelType type);
    // Rebuilds the item list of a slot from its table, in id order (the table's map is
    // replaced by its sorted copy for the rest of the run).
    void GetSelfPosinfo(ModelType modelType, const std::shared_ptr<eng::SpriteAtlas>& icons,
                        const std::shared_ptr<eng::SpriteAtlas>& texture);

    // [Doll]
    // Tints the doll's `active` layer (the one last given to SetModel); nothing without one.
    // `str` plays no part.
    void SetUimodelColor(eng::Color color, const std::string& str);
    // Puts every piece of a suit on the doll, lock states aside; placeholders keep what the
    // doll wore.
    void OntEvent(const Class_suit& suitClass);

    // [Promotions] Opens the next panel of GameManager's rotation list, if any.
    void JumpUIOpen();

    // [Saving] A save closes the screen, so each screen saves at most once.
    // - SavePhone runs the rotation, fills `itemdata` and starts OnScreenCapture; false (and
    //   a log line) when there is no doll to save.
    // - OnScreenCapture, at the end of the frame: the photo (1080x1920, transparent but for
    //   the doll) into the photo folder, the record into PlayerData::ListData (a new doll
    //   under indexPhone + 1, an edited one under its own key), the save file, then the
    //   screen closes and the main screen relists its dolls. A photo that cannot be taken
    //   or written is logged; the record is kept and saved all the same.
    // - SetDataMessage fills `itemdata` from the UIModel on `obj`; false when it has none.
    bool SavePhone();
    bool SetDataMessage(eng::SceneObject& obj);
    eng::Routine OnScreenCapture();

    // [Doll] ClanePhoen runs the rotation and shows only the doll's third child (the body);
    // sprites, colours and the list stay as they are.
    void ClanePhoen();
    // Loads the saved doll whose photo path is `info` for editing: the next save replaces
    // that record and rewrites its photo. A path no record holds changes nothing. Callers
    // call it right after opening the screen.
    void EditorUImodel(const std::string& info);
    // Puts one stored layer text ("<item id>&<atlas>", a DIY design's path on the Dress
    // layer, empty = hidden) on `ima`; a tint other than (0, 0, 0) recolours the layer. A
    // picture that cannot be found hides the layer, with a log line.
    void SetImage(eng::Image* ima, const std::string& info, eng::Vec3 color);
    // Puts the design of DIY template index + 1 on the Dress layer; a missing or unreadable
    // design leaves the doll as it is (diyPath is set either way).
    void DiySetImage(int index);

    UIAttire(const UIAttire&) = delete;
    UIAttire& operator=(const UIAttire&) = delete;

protected:
    eng::Routine BornItem(std::string name);
    // Click and item-change sounds; both silent while music is off.
    static void PlayClick();
    static void PlayChange();

private:
    void ApplyLabels();
    void SetMusicIcon(bool musicOn);
    void OpenSaveTip(int textId, int kind);
    bool TakePhoto(const std::string& file);
    void StoreRecord();
};
