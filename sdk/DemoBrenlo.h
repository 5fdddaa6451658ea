#pragma once

#include <memory>
#include <string>

#include "platform/engine/action_queue.h"
#include "platform/engine/scene_object.h"

namespace BrenloSDK {

// Developer demo of the SDK bridge: put it on a scene object to exercise most operations
// of BrenloApp. Nothing in the game creates it. Its handlers only log, except where one
// answer leads to the next call.
// - The init result comes on the SDK's thread: the SDK calls are made there, the web-API
//   calls wait for the demo's next frame, because web requests run on the main thread.
class DemoBrenlo final : public eng::Component {
public:
    static constexpr const char* kDemoUid = "demo-uid";
    static constexpr const char* kDemoNickname = "DemoBrenlo";

    DemoBrenlo() = default;
    DemoBrenlo(const DemoBrenlo&) = delete;
    DemoBrenlo& operator=(const DemoBrenlo&) = delete;

    void Awake() override;   // runs when created: init state and the first events
    void Update() override;  // runs each frame: the web-API calls the init result asked for

    // The init result: logs it, then tries cash-out, offerwall, payment and login.
    static void OnInitResult(const std::string& adid, bool is_organic, const std::string& network,
                             const std::string& adgroup);
    // With a test user: server time, an upload of kind 1, a page and a past page of kind 1.
    static void CallWebApi();

private:
    std::shared_ptr<eng::ActionQueue> mainThread_ = std::make_shared<eng::ActionQueue>();
};

}  // namespace BrenloSDK
