#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace BrenloFW {

// The game-server client's persistent host object, on the scene object "BnlFW": requests,
// downloads and the server clock run on it. It also forwards the engine's error, exception
// and assert lines to the server's log endpoint, dropping a line equal to the last one.
// Log lines may come from any thread; they are queued and handled here on the main thread,
// at most kMaxPendingLines waiting (more are dropped: a flood must not become one).
class BnlFW final : public eng::Component {
public:
    static constexpr std::size_t kMaxPendingLines = 64;
    static constexpr int kMaxUploadsInFlight = 8;

    bool bIsShowStackTrace = true;
    std::string lastLogString;
    std::string lastLogStackTrace;
    eng::LogKind lastLogType = eng::LogKind::Log;
    float lastdelta = 0;  // frame time not yet added to the clock

    BnlFW() = default;
    BnlFW(const BnlFW&) = delete;
    BnlFW& operator=(const BnlFW&) = delete;

    void Awake() override;      // runs when created: listens to the engine log
    void Update() override;     // runs each frame: queued log lines, then the clock
    void OnDestroy() override;  // stops listening

    // One log line: dropped when both texts are empty or it equals the last line seen;
    // errors, exceptions and asserts are uploaded, other kinds only remembered.
    void HandleMessage(const std::string& logString, const std::string& stackTrace, eng::LogKind logType);

    // The text uploaded for an error or exception: the device block, then the line.
    static std::string ErrorText(const std::string& logString, const std::string& stackTrace, eng::LogKind logType);

private:
    struct Pending {
        std::mutex mutex;
        std::deque<eng::LogEvent> lines;
    };
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
    int listenerId_ = 0;
    std::shared_ptr<int> uploadsInFlight_ = std::make_shared<int>(0);
};

}  // namespace BrenloFW
