#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/UIPanelType.h"

namespace eng {
struct Sprite;
class SpriteAtlas;
}  // namespace eng

// Small helpers shared by the sign-in, reward pop-up, achievement and lucky-draw panels.
// Main thread only.
namespace RewardKit {

// The first "."-field of an item id as an integer; none for "S.." prizes and bad ids.
std::optional<int> SuitFieldOf(std::string_view id);

// The list icon of an item id from the icon atlas of its slot (1 to 19); null, with one
// log line naming `who`, when the slot or the sprite is unknown. `atlas` gets the atlas used.
std::shared_ptr<eng::Sprite> IconOf(const std::string& id, std::string_view who,
                                    std::shared_ptr<eng::SpriteAtlas>* atlas = nullptr);

// Hours, minutes and seconds joined by ":" without leading zeros; "" for 0 or less.
std::string ClockText(int seconds);

}  // namespace RewardKit
