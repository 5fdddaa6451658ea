#pragma once

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"

namespace testsupport {

// Engine log lines of kind `minimum` and above, from any thread, while alive; stderr is kept
// quiet meanwhile. PD_TEST_LOG=1 in the environment echoes the log to stderr while debugging a test.
class LogCapture {
public:
    explicit LogCapture(eng::LogKind minimum = eng::LogKind::Log) {
        eng::SetLogEchoLevel(std::getenv("PD_TEST_LOG") ? eng::LogKind::Log : eng::LogKind::Assert);
        id_ = eng::AddLogListener([this, minimum](const eng::LogEvent& e) {
            if (e.kind < minimum) return;
            std::lock_guard lock(mutex_);
            lines_.push_back(e.message);
        });
    }
    ~LogCapture() {
        eng::RemoveLogListener(id_);
        eng::SetLogEchoLevel(eng::LogKind::Log);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that contain `part`.
    int Count(std::string_view part) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    bool Has(std::string_view part) const { return Count(part) > 0; }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // All lines, one a line: for a failure message.
    std::string All() const {
        std::lock_guard lock(mutex_);
        std::string out;
        for (const auto& l : lines_) out += l + "\n";
        return out;
    }

private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace testsupport
