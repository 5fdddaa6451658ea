/*
 * Shared look-ups and conversions for the PK panels, with no state of their own. They read the
 * player record and the atlases held by GameManager, and answer bad input with null, none, an
 * empty list or false instead of throwing. Ids reach them as sprite names, cut down before they
 * serve as keys, and outfits as JSON text that is checked before its fields are copied.
 */
#include "battle/PKLobbyKit.h"

#include <charconv>

#include "core/GameManager.h"
#include "core/InformationManager.h"
#include "core/UIBase.h"
#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/json/json.h"
#include "tables/SlotTables.h"
#include "tables/suit.h"

namespace PKLobbyKit {

void SetChildActive(eng::SceneObject* parent, std::string_view name, bool active) {
    if (eng::SceneObject* child = parent ? parent->FindChild(name) : nullptr) child->SetActive(active);
}

bool SaveRecord() { return UIBase::UniversalSaveDataByBF(InformationManager::SavePath(), UIBase::playerData); }

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All three checks count: from_chars stops at the first character that is no digit, so "12a"
    // yields 12 with end short of the text, and a number too big for int shows only in ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string BareId(std::string_view sprite) {
    // With neither mark present, cut is npos and substr keeps the whole name; "4.2.1&x" becomes
    // "4.2.1".
    const std::size_t cut = sprite.find_first_of("(&");
    return std::string(sprite.substr(0, cut));
}

bool IsRealPiece(std::string_view id) { return !id.empty() && id != "0" && id != "0.0.0"; }

bool IsLockedPiece(const std::string& id) {
    const std::string* state = UIBase::playerData.UnLock.Find(id);
    return state && *state != "false";
}

std::vector<std::string> SuitPieces(const Class_suit& row) {
    return {row.sort,  row.hairfront, row.makeup, row.brow, row.eye,      row.mouth, row.neck,       row.bag, row.coat,
            row.dress, row.shirt,     row.kilt,   row.shoe, row.trousers, row.socks, row.hairbehind, row.wing};
}

std::shared_ptr<eng::Sprite> HeadSprite(std::string_view name, std::string_view who) {
    const std::shared_ptr<eng::SpriteAtlas>& heads = GameManager::playerHeadId;
    std::shared_ptr<eng::Sprite> sprite = heads ? heads->GetSprite(name) : nullptr;
    if (!sprite) eng::LogWarning(std::string(who) + ": no head icon \"" + std::string(name) + "\"");
    return sprite;
}

std::vector<std::shared_ptr<eng::Sprite>> SpriteList(const eng::TemplateFields& fields, std::string_view key,
                                                     eng::SceneObject& owner) {
    std::vector<std::shared_ptr<eng::Sprite>> out;
    const eng::Json& raw = fields.raw();
    auto it = raw.find(key);
    if (it == raw.end() || !it->is_array()) return out;
    // Each entry goes through the template's own sprite rules, one field at a time.
    for (const eng::Json& entry : *it) {
        // SpriteRef looks a field up by key, so each bare entry is wrapped in a one-field object
        // first.
        const eng::Json one = {{"sprite", entry}};
        out.push_back(eng::TemplateFields(one, owner, owner.name()).SpriteRef("sprite"));
    }
    return out;
}

std::shared_ptr<eng::SpriteAtlas> WornAtlas(int slot) {
    if (slot < 1 || slot > 18) return nullptr;
    std::shared_ptr<eng::SpriteAtlas>* atlas = GameManager::AtlasByName(SlotName(slot), false);
    // Two levels can be null here: the holder when the name is unknown, and the atlas inside it.
    return atlas ? *atlas : nullptr;
}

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
            // A missing or non-string member leaves the field at its ItemData default.
            if (it != doc.end() && it->is_string()) field = it->get<std::string>();
        },
        outfit);
    return outfit;
}

}  // namespace PKLobbyKit
