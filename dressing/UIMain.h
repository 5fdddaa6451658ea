#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SendInfo.h"
#include "core/PanelCalls.h"
#include "core/UIBase.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace eng {
class Button;
class Image;
class Text;
class Toggle;
struct Sprite;
}  // namespace eng

// The main screen (panel type 0) and the stage of saved dolls: the button row, the palette
// with its six tabs, the stage (background, effect, stickers) and the achievement red dot.
// Created once at start-up under "CanvasMain" and never closed.
// - The cells, stickers and the rename dialog derive from it and reach the one live screen
//   through the statics below; they leave the instance fields they inherit alone.
// - The statics are weak handles: null once the screen is gone.
// - Main thread only.
class UIMain : public UIBase, public IMainScreen {
public:
    UIMain();

    // [Statics] of the live screen.
    static inline eng::Ref<eng::SceneObject> content;  // "di_bg/Scroll View/Viewport/Content"
    static inline eng::Ref<eng::Toggle> dressup;       // "di_bg/tag/Dressup"
    static inline eng::Ref<eng::Image> Delete;         // "delete", the sticker drop target
    static inline eng::Ref<eng::Image> Photobg;        // "bg", the stage; parent of every sticker
    static inline eng::Ref<eng::Image> effBG;          // "bg/eff", the stage's first child
    // Where the delete button rests, taken once by the screen: a sticker made while the
    // button slides must not take a point of the slide for its home.
    static inline eng::Vec3 deleteRest;
    // Doll photos on the stage, recounted whenever one is placed; placing stops at
    // kMaxPhotos (each photo holds a full-size texture).
    static inline int countNumber = 0;
    static constexpr int kMaxPhotos = 20;

    // [Instance] Found by path in Init.
    eng::Ref<eng::Button> diy, clean, WardrobeBtn, DisplayBoardBtn, ShowBoardBtn, Photograph, Audio, achieve;
    eng::Ref<eng::SceneObject> itemBtn;  // "di_bg/Scroll View/dress", the new-doll cell
    eng::Ref<eng::SceneObject> DressUpUI, btnGroup;
    // Bound in the template.
    std::shared_ptr<eng::Sprite> audioOpen, audioclose;
    eng::Ref<eng::Toggle> pets, backgrounf, specialeffects, prop, chatbox;
    eng::Ref<eng::SceneObject> itemBtn2;  // one image cell: stickers, backgrounds, effects
    eng::Ref<eng::SceneObject> saveItem;  // saved-doll cell
    eng::Ref<eng::Button> Wish, Turntable, PK, ButtonClean, setting, noAds, bg;
    eng::Ref<eng::SceneObject> LeftBtn;
    eng::Ref<eng::Image> hd;
    eng::Ref<eng::Text> wishText, zhuanpan, WardrobeBtntext, pk, phoneText, CleanText, audioText, deleText,
        achieveText, setText, noAdsText;
    // Achievement ids by category 1..5, filled once by HD.
    std::vector<int> idList, idList1, idList2, idList3, idList4;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}

    // [Called by other panels] HD, CloseWish and CloseLuck also by other modules.
    // - HD: recomputes the red dot of the achievements button.
    // - ToRefrsh: switches the dressup tab on and rebuilds its list at once.
    // - CloseWish / CloseLuck: hide the wishing / lucky-draw button for good.
    // - Clean: removes every sticker; background and effect stay.
    void HD() override;
    void ToRefrsh();
    void CloseWish() override;
    void CloseLuck() override;
    void Clean();
    // Answers the broadcast "ThisInit"; the screen itself does nothing, stickers deselect.
    virtual void ThisInit() {}

    // The whole file; empty (and one log line) when it cannot be read.
    static std::vector<std::uint8_t> getImageByte(const std::string& imagePath);

    // [Palette] Rebuilds the palette for a tab; nothing when isOn is false.
    void SetBornItem(bool isOn, MainToggle toggleType);
    void SetConteneInit_0();
    void SetContentInit_1();
    // Shows (true) or puts away (false) every control but the stage and the "open" button.
    void BoardActive(bool isBool);

    UIMain(const UIMain&) = delete;
    UIMain& operator=(const UIMain&) = delete;

protected:
    // Click and item-change sounds; both silent while music is off.
    static void PlayClick();
    static void PlayChange();
    // The live main screen's component, or nullptr.
    static UIMain* Screen();

private:
    void ApplyLabels();
    void WireButtons();
    void WireTab(const eng::Ref<eng::Toggle>& toggle, MainToggle kind);
    void OnTab(MainToggle kind);
    void FillFromAtlas(const char* atlasPath, MainToggle kind, bool skipLocked);
    void LoadPhone();
    // A photo still being written is listed once it is whole: the list is built again then.
    void RelistWhenWritten();
    eng::Routine RelistAfterWrites();
    eng::Routine ScreenCapture();
    bool relistQueued_ = false;
};
