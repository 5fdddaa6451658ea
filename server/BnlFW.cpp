/*
 * Forwards engine errors to the server log and advances the server clock, both from the frame
 * update. The listener only touches a mutex-guarded queue; Update empties it and gives each line
 * to HandleMessage, which uploads through Network. Queue and upload counter are shared pointers
 * because callbacks can outlive the component.
 */
#include "server/BnlFW.h"

#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "server/Network.h"

namespace BrenloFW {

void BnlFW::Awake() {
    // The listener holds the queue, not `this`, so it never reaches into a destroyed component.
    std::shared_ptr<Pending> pending = pending_;
    listenerId_ = eng::AddLogListener([pending](const eng::LogEvent& e) {
        if (e.kind != eng::LogKind::Error && e.kind != eng::LogKind::Exception && e.kind != eng::LogKind::Assert) {
            // Plain lines only matter as "the last line seen"; keep the newest one.
            std::lock_guard lock(pending->mutex);
            if (!pending->lines.empty() && pending->lines.back().kind < eng::LogKind::Error) pending->lines.back() = e;
            else if (pending->lines.size() < kMaxPendingLines) pending->lines.push_back(e);
            return;
        }
        std::lock_guard lock(pending->mutex);
        if (pending->lines.size() < kMaxPendingLines) pending->lines.push_back(e);
    });
}

void BnlFW::OnDestroy() {
    if (listenerId_) eng::RemoveLogListener(listenerId_);
    listenerId_ = 0;
}

void BnlFW::Update() {
    std::deque<eng::LogEvent> lines;
    {
        // The lock covers only the swap, so other threads can log while this batch is handled, and
        // a line logged by the handling itself meets a free mutex.
        std::lock_guard lock(pending_->mutex);
        lines.swap(pending_->lines);
    }
    for (const eng::LogEvent& e : lines) HandleMessage(e.message, e.stackTrace, e.kind);

    lastdelta += eng::Time().deltaTime;
    if (lastdelta >= 1) {
        // The rest is carried over: 1.25 adds one second and leaves 0.25 for the next frames.
        lastdelta -= 1;
        Network::instance.cursertime += 1;
    }
}

std::string BnlFW::ErrorText(const std::string& logString, const std::string& stackTrace, eng::LogKind logType) {
    std::string text = "deviceName: " + eng::Device::DeviceModel() + "\n";
    text += "deviceModel: " + eng::Device::DeviceModel() + "\n";
    text += "operatingSystem:" + eng::Device::OperatingSystem() + "\n";
    text += "graphicsDeviceName: software\n";
    text += "\n";
    text += (logType == eng::LogKind::Exception ? "Exception: " : "Error: ") + logString + "\n";
    text += "stack trace: " + stackTrace;
    return text;
}

void BnlFW::HandleMessage(const std::string& logString, const std::string& stackTrace, eng::LogKind logType) {
    if (logString.empty() && stackTrace.empty()) return;
    if (logString == lastLogString && stackTrace == lastLogStackTrace && logType == lastLogType) return;
    // Remembered before the kind is checked, so a plain line between two equal errors lets the
    // second one be uploaded again.
    lastLogString = logString;
    lastLogStackTrace = stackTrace;
    lastLogType = logType;
    const std::string trace = bIsShowStackTrace ? stackTrace : std::string();

    std::string text;
    switch (logType) {
        case eng::LogKind::Error:
        case eng::LogKind::Exception:
            text = ErrorText(logString, trace, logType);
            break;
        case eng::LogKind::Assert:
            text = "Assert: " + logString + "\n" + "stack trace: " + trace;
            break;
        default:
            return;
    }
    // A failing endpoint must not pile up uploads: beyond a few in flight, lines are dropped.
    if (*uploadsInFlight_ >= kMaxUploadsInFlight) return;
    ++*uploadsInFlight_;
    std::shared_ptr<int> inFlight = uploadsInFlight_;
    // The callback owns a share of the counter, so an answer that comes after the component is
    // gone still has a valid count to lower.
    Network::instance.SendErrorLog(text, [inFlight] { --*inFlight; });
}

}  // namespace BrenloFW
