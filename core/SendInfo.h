#pragma once

#include <memory>
#include <string>

#include "platform/engine/resources.h"
#include "tables/ModelType.h"

// Tabs of the main screen's palette and of the item lists.
enum class MainToggle : int {
    Null = 0,
    dressup = 1,
    pets = 2,
    backgrounf = 3,
    specialeffects = 4,
    prop = 5,
    chatbox = 6,
};

// Material kinds of the DIY designer.
enum class DIYType : int {
    Null = 0,
    purity = 1,
    vein = 2,
    decorate = 3,
};

// The message handed to an item button.
class SendInfo {
public:
    MainToggle toggleType = MainToggle::Null;
    ModelType type = ModelType::Null;
    std::shared_ptr<eng::Sprite> curSprite;
    std::string name;

    SendInfo() = default;
    SendInfo(ModelType type_, std::string name_, std::shared_ptr<eng::Sprite> sprite)
        : type(type_), curSprite(std::move(sprite)), name(std::move(name_)) {}
    SendInfo(MainToggle toggleType_, std::string name_) : toggleType(toggleType_), name(std::move(name_)) {}
};

// The two atlases of one slot: list icons ("Atlas/" + slot) and worn textures
// ("Atlas_Apparel/" + slot), both loaded by GameManager at start-up.
class DressUp {
public:
    std::shared_ptr<eng::SpriteAtlas> Icons;
    std::shared_ptr<eng::SpriteAtlas> texture;
};
