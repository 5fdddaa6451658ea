#pragma once

#include "platform/engine/scene_object.h"

namespace BrenloSDK {

// The SDK web API's persistent host object, on the scene object "BnlSDK": its requests
// run here, and it advances BrenloAppWeb::cursertime by at most one second per frame.
class BnlSDK final : public eng::Component {
public:
    float lastdelta = 0;  // frame time not yet added to the clock

    BnlSDK() = default;
    BnlSDK(const BnlSDK&) = delete;
    BnlSDK& operator=(const BnlSDK&) = delete;

    void Update() override;  // runs each frame: the clock
};

}  // namespace BrenloSDK
