#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayerData.h"

namespace eng {
struct Sprite;
class SpriteAtlas;
}  // namespace eng
struct Class_suit;

// Helpers the battle panels share: the lobby, matching, preparation, scores, results and the
// suit draw. Main thread only.
namespace PKKit {

// The item id of a sprite name: cut at the first "(" (and at a saved doll's "&" suffix).
std::string BareId(std::string_view sprite);

// An item id from a sprite name: the text before the first "(".
std::string CutName(std::string_view spriteName);

// "0", "0.0.0" and "" stand for no piece.
bool IsRealPiece(std::string_view id);

// The seventeen piece columns of a suit, body left out: sort, hairfront, makeup, brow, eye,
// mouth, neck, bag, coat, dress, shirt, kilt, shoe, trousers, socks, hairbehind, wing.
std::vector<std::string> SuitPieces(const Class_suit& row);

// The head icon named `name` ("0".."9") from the head atlas; null, with one log line naming
// `who`, when the atlas is not loaded or lacks it (names come from other players' records).
std::shared_ptr<eng::Sprite> HeadSprite(std::string_view name, std::string_view who);

// The worn-texture atlas of slot 1..18; null otherwise.
std::shared_ptr<eng::SpriteAtlas> WornAtlas(int slot);

// The worn picture of an item id from the worn atlas of its slot 1..18; null when the slot
// or the picture is unknown (the caller logs: it knows whose id it was).
std::shared_ptr<eng::Sprite> WornSprite(const std::string& id, int* slot = nullptr);

// An outfit as the leaderboard carries it (UIPKScores::OutfitText writes it): one JSON
// object with the doll's saved text fields ("afterHair" ... "Wing", "path", "name") as
// strings. Takes what it finds and ignores the rest; none (and one log line naming `who`)
// when the text is no JSON object.
std::optional<ItemData> OutfitFromText(const std::string& text, std::string_view who);

}  // namespace PKKit
