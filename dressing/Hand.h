#pragma once

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

class UIDIYDye;

// The paint editor's hint hand, a child of the editor's object. While shown it loops a hint
// for the step the editor is in: a swipe across the paper (paint step), a tap on the second
// sticker button, or a left-right drag of the latest sticker (sticker step). The editor
// shows it after three idle seconds and hides it on any touch.
class Hand final : public eng::Component {
public:
    Hand() = default;

    eng::Ref<eng::SceneObject> putOn;    // the Dress up button: active in the sticker step
    eng::Ref<eng::SceneObject> Next;     // the Next button: active in the paint step
    eng::Ref<eng::SceneObject> content;  // the item list; its child 1 is the second button
    eng::Ref<eng::SceneObject> trf1, trf2;  // arrows of the sticker-drag hint
    eng::Ref<UIDIYDye> uidiydye;
    eng::Vec3 pos;  // home local position

    void Deserialize(const eng::TemplateFields& fields) override;

    void Awake() override;      // runs when created: home position and editor
    void OnEnable() override;   // runs when shown: starts the hint
    void OnDisable() override;  // runs when hidden: stops it and goes home

    // One round of the hint; each round ends by starting the next.
    void Guide();

    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

private:
    void ShowArrows(bool shown);
};
