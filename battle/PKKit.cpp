/*
 * Shared helpers of the battle screens that turn item ids and outfit text into sprites and data.
 * WornSprite chains the lookups, from id to slot to atlas to sprite, and gives null if a step
 * finds nothing.
 */
#include "battle/PKKit.h"

#include "core/GameManager.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/json/json.h"
#include "tables/SlotTables.h"
#include "tables/suit.h"

namespace PKKit {

// Cuts at the first "(" or "&", while CutName cuts at "(" only: "7&2(x)" gives "7" here and "7&2"
// there.
std::string BareId(std::string_view sprite) {
    const std::size_t cut = sprite.find_first_of("(&");
    return std::string(sprite.substr(0, cut));
}

std::string CutName(std::string_view spriteName) { return std::string(spriteName.substr(0, spriteName.find('('))); }

bool IsRealPiece(std::string_view id) { return !id.empty() && id != "0" && id != "0.0.0"; }

// Columns without a piece stay in the list; IsRealPiece tells them apart.
std::vector<std::string> SuitPieces(const Class_suit& row) {
    return {row.sort,  row.hairfront, row.makeup, row.brow, row.eye,      row.mouth, row.neck,       row.bag, row.coat,
            row.dress, row.shirt,     row.kilt,   row.shoe, row.trousers, row.socks, row.hairbehind, row.wing};
}

std::shared_ptr<eng::Sprite> HeadSprite(std::string_view name, std::string_view who) {
    const std::shared_ptr<eng::SpriteAtlas>& heads = GameManager::playerHeadId;
    std::shared_ptr<eng::Sprite> sprite = heads ? heads->GetSprite(name) : nullptr;
    // Cut: the name may be anything another player's record holds.
    if (!sprite) eng::LogWarning(std::string(who) + ": no head icon \"" + std::string(name.substr(0, 40)) + "\"");
    return sprite;
}

std::shared_ptr<eng::SpriteAtlas> WornAtlas(int slot) {
    if (slot < 1 || slot > 18) return nullptr;
    std::shared_ptr<eng::SpriteAtlas>* atlas = GameManager::AtlasByName(SlotName(slot), false);
    // Null can mean an unknown name or an atlas that is not there, so callers check the result.
    return atlas ? *atlas : nullptr;
}

std::shared_ptr<eng::Sprite> WornSprite(const std::string& id, int* slot) {
    const std::optional<int> s = SlotOfItemId(id);
    // Written even when no sprite is found; 0 means the id belongs to no slot.
    if (slot) *slot = s.value_or(0);
    const std::shared_ptr<eng::SpriteAtlas> atlas = s ? WornAtlas(*s) : nullptr;
    return atlas ? atlas->GetSprite(CutName(id)) : nullptr;
}

// Fields that are missing or not text keep ItemData's defaults, so "{}" gives a default outfit,
// not nullopt.
std::optional<ItemData> OutfitFromText(const std::string& text, std::string_view who) {
    const eng::Json doc = eng::ParseJson(text);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::LogWarning(std::string(who) + ": not an outfit: " + text.substr(0, 80));
        return std::nullopt;
    }
    ItemData outfit;
    ItemData::ForEachSavedField(
        [&doc](const char* name, std::string& field) {
            auto it = doc.find(name);
            if (it != doc.end() && it->is_string()) field = it->get<std::string>();
        },
        outfit);
    return outfit;
}

}  // namespace PKKit
