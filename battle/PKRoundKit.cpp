#include "battle/PKRoundKit.h"

#include <charconv>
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

std::optional<int> SlotOf(std::string_view id) {
    id = id.substr(0, id.find('('));
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t dot = id.find('.');
        fields.push_back(id.substr(0, dot));
        if (dot == std::string_view::npos) break;
        id.remove_prefix(dot + 1);
    }
    const std::string_view slot = fields.size() >= 3 ? fields[1] : fields[0];
    int value = 0;
    auto [end, ec] = std::from_chars(slot.data(), slot.data() + slot.size(), value);
    if (slot.empty() || ec != std::errc() || end != slot.data() + slot.size()) return std::nullopt;
    return value;
}

std::shared_ptr<eng::Sprite> WornSprite(const std::string& id, int* slot) {
    const std::optional<int> s = SlotOf(id);
    if (slot) *slot = s.value_or(0);
    if (!s || *s < 1 || *s > 18) return nullptr;
    std::shared_ptr<eng::SpriteAtlas>* atlas = GameManager::AtlasByName(SlotName(*s), false);
    return atlas && *atlas ? (*atlas)->GetSprite(CutName(id)) : nullptr;
}

std::string Text(int id) { return Utility::GetLanguage(id, UIBase::playerData.currLanague); }

}  // namespace PKRoundKit
