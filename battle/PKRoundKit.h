#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
struct Sprite;
}  // namespace eng

// Helpers shared by the preparation, score and result panels of a battle round.
// Main thread only.
namespace PKRoundKit {

// An item id from a sprite name: the text before the first "(".
std::string CutName(std::string_view spriteName);

// The worn picture of an item id from the worn atlas of its slot 1..18; null when the slot
// or the picture is unknown (the caller logs: it knows whose id it was).
std::shared_ptr<eng::Sprite> WornSprite(const std::string& id, int* slot = nullptr);

}  // namespace PKRoundKit
