#pragma once

#include <string>

#include "platform/engine/scene_object.h"

namespace BrenloSDK {

// Developer demo of the SDK bridge: put it on a scene object to exercise most operations
// of BrenloApp. Nothing in the game creates it. Its handlers only log, except where one
// answer leads to the next call; they run on the SDK's thread and touch no game state.
class DemoBrenlo final : public eng::Component {
public:
    DemoBrenlo() = default;
    DemoBrenlo(const DemoBrenlo&) = delete;
    DemoBrenlo& operator=(const DemoBrenlo&) = delete;

    void Awake() override;  // runs when created: init state and the first events

    // The init result: logs it, then tries cash-out, offerwall, payment and login.
    static void OnInitResult(const std::string& adid, bool is_organic, const std::string& network,
                             const std::string& adgroup);
};

}  // namespace BrenloSDK
