/*
 * Counts frame time into whole seconds for the web API's clock.
 */
#include "sdk/BnlSDK.h"

#include "platform/engine/engine.h"
#include "sdk/BrenloAppWeb.h"

namespace BrenloSDK {

void BnlSDK::Update() {
    lastdelta += eng::Time().deltaTime;
    if (lastdelta >= 1) {
        // Subtracting keeps the remainder: 1.25 leaves 0.25 towards the next second, and a frame
        // of 3 seconds adds one now and the rest over later frames.
        lastdelta -= 1;
        BrenloAppWeb::cursertime += 1;
    }
}

}  // namespace BrenloSDK
