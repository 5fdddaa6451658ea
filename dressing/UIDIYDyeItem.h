#pragma once

#include <vector>

#include "core/SendInfo.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

class UIDIYDye;

// One material button of the paint editor (a colour, pattern or sticker), named by its item
// number. Child 0 shows the selected or normal look, child "burshImage" the material and
// child 2 the lock badge of an item that a rewarded video unlocks.
class UIDIYDyeItem final : public eng::Component {
public:
    UIDIYDyeItem() = default;

    eng::Ref<eng::SceneObject> parent;  // the editor's object
    eng::Ref<UIDIYDye> uidiydye;
    DIYType diyType = DIYType::Null;

    // Binds the button to the editor and shows the lock badge when the item is locked.
    void SetUIItem(UIDIYDye& tf, DIYType type);

    void Awake() override;  // runs when created: wires the button

    // The item number (the object's name); 0 when the name is not a number.
    int Number() const;
    bool Locked() const;  // the lock badge is showing

    // The unlock list of a material in the player record; nullptr for Null.
    static std::vector<int>* LockList(DIYType type);

    UIDIYDyeItem(const UIDIYDyeItem&) = delete;
    UIDIYDyeItem& operator=(const UIDIYDyeItem&) = delete;

private:
    void OnPress();
    void Pick();
    // Adds the item to its unlock list and saves; the button, if still there, is picked.
    static void Unlock(DIYType type, int number, const eng::Ref<UIDIYDyeItem>& item);
};
