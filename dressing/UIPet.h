#pragma once

#include "dressing/UIMain.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class EventTrigger;
class Image;
class InputField;
struct PointerEventData;
}  // namespace eng

// The root of a stage sticker (template "UIPrefab/UICommonToggle"): its kind, its selection
// frame "Select" with the scale-and-turn handle "Select/Button", and the picture "image" or
// the chat bubble's text input. The picture's UICommonMove selects, drags and deletes it.
class UIPet final : public UIMain {
public:
    UIPet();

    MainToggle type = MainToggle::Null;
    eng::Ref<eng::Image> select;            // "Select", hidden until selected
    eng::Ref<eng::Button> btn;              // the root's button
    eng::Ref<eng::EventTrigger> paperEvent; // "Select/Button", the handle
    eng::Ref<eng::InputField> input;        // bound in the template
    eng::Vec2 curPos{0, 0};                 // last handle point, world; (0, 0): no drag going on
    bool photo = false;                     // a saved doll's photo

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override {}
    void InitActive() override {}
    void UIDestroy() override {}

    // The kind decides the face: a chat bubble shows its text input, any other the picture.
    void SetMess(MainToggle kind);
    // Selected: the frame shows and a chat bubble takes typing.
    void GetSetseting();
    // Deselected: no frame, no typing.
    void ThisInit() override;
    // Mirrors the handle icon; repeated every second.
    void ChangeRotate();
    // Handle drag: right grows, left shrinks (0.5 to 1.5), up turns one way, down the other.
    void BtnDrag(eng::PointerEventData* eventData);
    void BtnUp(eng::PointerEventData* eventData);
};
