#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Component;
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

// Text `id` in the player's language.
std::string Text(int id);

// Click and item-change sounds; both silent while music is off.
void PlayClick();
void PlayChange();

// The interstitial in front of `continuation`: queued at once with interstitials bought
// off; else, when one is ready, shown with the closed callback queueing it and a 0.3 s
// delay on `panel` running it too (only the first of the two acts; the delay dies with the
// panel); else run at once. `continuation` must not hold raw pointers to the panel.
void InterstitialGate(eng::Component& panel, const std::string& readyKey, const std::string& playKey,
                      std::function<void()> continuation);

}  // namespace PKRoundKit
