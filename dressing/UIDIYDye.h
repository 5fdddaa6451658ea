#pragma once

#include <memory>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/SendInfo.h"
#include "core/UIBase.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace eng {
class Button;
class Camera;
class EventTrigger;
class RawImage;
class Slider;
class SpriteAtlas;
class Text;
class Toggle;
struct Sprite;
struct Texture;
}  // namespace eng

// The DIY paint editor (panel type 26). Paint step: each colour or pattern picked stacks a
// new hidden layer over the template; the brush reveals that layer inside the dress's shape.
// Sticker step ("Next"): painting stops and stickers are dropped onto the dress. "Dress up"
// captures the design as "<data>/DIY/<n>.png" and puts it on the doll.
// - Layers and stickers are children of `rawImage`; nothing of the work outlives the editor
//   but the captured file.
// - Main thread only; the SDK's callbacks only queue their continuation.
class UIDIYDye final : public UIBase {
public:
    UIDIYDye() = default;

    int SuitIndex = 0;  // the template, 1..4
    eng::Ref<eng::RawImage> rawImage;      // "RawImage": base picture, parent of layers and stickers
    eng::Ref<eng::RawImage> line;          // "Line": the outline over the paint
    eng::Ref<eng::RawImage> modelRawimage; // "modelRawImage": layer prototype
    eng::Ref<eng::RawImage> uiTex;         // the paper's frame: its local origin is the paper's centre
    eng::Ref<eng::SceneObject> Item, content;  // item button prototype; the list holding them
    std::vector<eng::Ref<eng::SceneObject>> trfList;
    std::shared_ptr<eng::Sprite> itemSelect, itemNomal;
    eng::Ref<eng::SceneObject> petItem;    // sticker prototype
    std::vector<eng::Ref<eng::Toggle>> listBtn;  // 0 colours, 1 patterns
    eng::Ref<eng::Button> nextBtn, putOn, backBtn, clean;
    eng::Ref<eng::Text> putOnText, NextText;  // texts 94, 27
    eng::Ref<eng::Slider> brushSizeSlider;
    eng::Ref<eng::SceneObject> hand;      // the hint hand, hidden at creation
    int brushSize = 10;
    float radius = 2;
    float distance = 0.5f;
    int indexss = 0;  // the selected item, 1-based; 0 none
    eng::Ref<eng::RawImage> rw;              // the current layer
    std::shared_ptr<eng::Texture> targetTexture;  // its pixels
    int mWidth = 0, mHeight = 0;
    bool twoPoints = false;
    eng::Vec2 lastPos, penultPos;  // screen pixels
    std::shared_ptr<eng::Sprite> _petItemSprite;
    eng::Ref<eng::SceneObject> _petItem;
    eng::Ref<eng::Camera> MainCamera, AttCamera;
    float HandTimeCD = 0;

    static inline eng::Ref<eng::EventTrigger> paperEvent;
    static inline eng::Ref<eng::SceneObject> SelectItrem;  // the latest sticker
    static inline bool isChronography = false;           // the hint hand is showing

    // The fifteen colours, by item number.
    static const std::vector<std::string> arrColorStr;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override {}
    void UIDestroy() override;
    void Update() override;  // the hint hand's idle timer

    // Shows template index + 1 (0..3; others fall back to template 1).
    void InitSetSprite(int index);

    // [Materials]
    void CreatItem(const std::shared_ptr<eng::SpriteAtlas>& atlas, DIYType type);
    // Marks `btn` selected (none for nullptr); a listed button also becomes indexss.
    void ChangeItem(eng::SceneObject* btn);
    // A new layer for a colour or pattern, or a new sticker, for the selected item.
    void ReceivedMsg(DIYType type);

    // [Painting] The paper's pointer handlers; screen pixels.
    void OnPointerDown(eng::Vec2 screenPos);
    void OnDrag(eng::Vec2 screenPos);
    void OnPointerUp();
    void CheckPoint(eng::Vec2 screenPos);
    // segments + 1 points from `mid` to `end`, bending towards `start`.
    static std::vector<eng::Vec2> Beizier(eng::Vec2 start, eng::Vec2 mid, eng::Vec2 end, int segments);

    // [Stickers]
    void ItemMove(eng::SceneObject& sticker, eng::Vec2 screenPos);
    void ItemUp(eng::SceneObject& sticker, eng::Vec2 screenPos);

    // [Steps]
    void OnNext();
    void OnClean();
    void OnPutOn();
    eng::Routine ScreenShot(int index);

    UIDIYDye(const UIDIYDye&) = delete;
    UIDIYDye& operator=(const UIDIYDye&) = delete;

private:
    void LayLayer(const std::string& texturePath, std::optional<eng::Color> tint);
    void MakeSticker();
    std::optional<eng::Vec2> PaperPoint(eng::Vec2 screenPos) const;
    bool InsidePaper(eng::Vec2 local) const;
    // Whether the design will be written, once that write is done; nullopt when nothing was drawn.
    std::optional<std::shared_future<bool>> CaptureDesign(int n);
    void ApplyLabels();

    bool capturing_ = false;
};
