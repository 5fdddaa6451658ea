/*
 * Turns item ids and second counts into what the reward panels show: an id is cut at its dots for
 * its leading number, or mapped to a slot whose atlas holds a sprite named by the whole id.
 */
#include "rewards/RewardKit.h"

#include <vector>

#include "core/PanelKit.h"
#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "tables/SlotTables.h"

namespace RewardKit {

namespace {

// Never returns an empty vector, so SuitFieldOf may read [0] unchecked: "" gives one empty piece.
// The pieces are views into `id` and must not outlive its characters.
std::vector<std::string_view> Fields(std::string_view id) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = id.find('.', start);
        out.push_back(id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return out;
        start = dot + 1;
    }
}

}  // namespace

std::optional<int> SuitFieldOf(std::string_view id) { return PanelKit::ParseInt(Fields(id)[0]); }

std::shared_ptr<eng::Sprite> IconOf(const std::string& id, std::string_view who,
                                    std::shared_ptr<eng::SpriteAtlas>* atlas) {
    const std::optional<int> slot = SlotOfItemId(id);
    std::shared_ptr<eng::Sprite> sprite;
    // Utility keeps its last atlas for an unknown slot; an unknown slot must show nothing.
    if (slot && *slot >= 1 && *slot <= 19) {
        // `atlas` is written only for a slot in range; otherwise the caller's pointer keeps its
        // value.
        std::shared_ptr<eng::SpriteAtlas> chosen = Utility::SetAtlas(*slot);
        if (atlas) *atlas = chosen;
        if (chosen) sprite = chosen->GetSprite(id);
    }
    if (!sprite) eng::LogWarning(std::string(who) + ": no icon for item \"" + id + "\"");
    return sprite;
}

std::string ClockText(int seconds) {
    if (seconds <= 0) return {};
    // 3725 seconds gives 1, 125 / 60 = 2 and 5, so "1:2:5".
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds % 3600 / 60) + ":" +
           std::to_string(seconds % 60);
}

}  // namespace RewardKit
