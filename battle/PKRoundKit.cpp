/*
 * Turns an item id into its worn picture: the slot comes from the id, the atlas from the slot and
 * the sprite from the cut name.
 */
#include "battle/PKRoundKit.h"

#include <system_error>
#include <vector>

#include "core/GameManager.h"
#include "core/UIBase.h"
#include "core/Utility.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "tables/SlotTables.h"

namespace PKRoundKit {

std::string CutName(std::string_view spriteName) { return std::string(spriteName.substr(0, spriteName.find('('))); }

std::shared_ptr<eng::Sprite> WornSprite(const std::string& id, int* slot) {
    const std::optional<int> s = SlotOfItemId(id);
    // Written before the range check, so the caller gets a number even when null is returned; 0
    // means no slot.
    if (slot) *slot = s.value_or(0);
    if (!s || *s < 1 || *s > 18) return nullptr;
    std::shared_ptr<eng::SpriteAtlas>* atlas = GameManager::AtlasByName(SlotName(*s), false);
    return atlas && *atlas ? (*atlas)->GetSprite(CutName(id)) : nullptr;
}

}  // namespace PKRoundKit
