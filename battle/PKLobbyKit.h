#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayerData.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace eng {
struct Sprite;
class SpriteAtlas;
class TemplateFields;
}  // namespace eng
struct Class_suit;

// Small helpers shared by the PK lobby, the matching panels and the suit draw.
// Main thread only.
namespace PKLobbyKit {

// Shows or hides the child `name` of `parent`; nothing when either is missing.
void SetChildActive(eng::SceneObject* parent, std::string_view name, bool active);

// Writes the whole player record; false (already logged by the writer) when it failed.
bool SaveRecord();

// An integer written in full decimal ("12", "-3"); none for anything else.
std::optional<int> ParseInt(std::string_view text);

// The item id of a sprite name: cut at the first "(" (and at a saved doll's "&" suffix).
std::string BareId(std::string_view sprite);

// "0", "0.0.0" and "" stand for no piece.
bool IsRealPiece(std::string_view id);

// A piece in the lock map with any state but "false"; an absent piece counts as owned.
bool IsLockedPiece(const std::string& id);

// The seventeen piece columns of a suit, body left out: sort, hairfront, makeup, brow, eye,
// mouth, neck, bag, coat, dress, shirt, kilt, shoe, trousers, socks, hairbehind, wing.
std::vector<std::string> SuitPieces(const Class_suit& row);

// The head icon named `name` ("0".."9") from the head atlas; null, with one log line naming
// `who`, when the atlas is not loaded or lacks it (names come from other players' records).
std::shared_ptr<eng::Sprite> HeadSprite(std::string_view name, std::string_view who);

// A template field holding a list of "atlas:sprite" references; an entry that names no
// sprite stays null (and is logged), so indexes keep their meaning.
std::vector<std::shared_ptr<eng::Sprite>> SpriteList(const eng::TemplateFields& fields, std::string_view key,
                                                     eng::SceneObject& owner);

// The worn-texture atlas of slot 1..18; null otherwise.
std::shared_ptr<eng::SpriteAtlas> WornAtlas(int slot);

// An outfit as the leaderboard carries it (UIPKScores::OutfitText writes it): one JSON
// object with the doll's saved text fields ("afterHair" ... "Wing", "path", "name") as
// strings. Takes what it finds and ignores the rest; none (and one log line naming `who`)
// when the text is no JSON object.
std::optional<ItemData> OutfitFromText(const std::string& text, std::string_view who);

}  // namespace PKLobbyKit
