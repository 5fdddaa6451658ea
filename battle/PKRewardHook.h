#pragma once

#include <functional>
#include <string>

// How the battle hands a prize to the reward pop-up (panel type 11). The pop-up belongs to
// the rewards module, which is built beside this one and not below it, so the game binary
// passes in the call once at start-up:
//   PKRewardHook::Set([](const std::string& id) {
//       if (auto* p = UIBase::GetPanel<UIShowReward>(UIPanelType::UIShowReward)) p->SetImage(id, "0", "0");
//   });
// Main thread only.
class PKRewardHook {
public:
    using ShowItem = std::function<void(const std::string& itemId)>;

    PKRewardHook() = delete;

    // Replaces the call; an empty one removes it.
    static void Set(ShowItem show);
    // Opens the reward pop-up and shows `itemId` in its first frame. Without a hook the
    // pop-up opens as its template has it and one line is logged.
    static void Show(const std::string& itemId);

private:
    static inline ShowItem show_;
};
