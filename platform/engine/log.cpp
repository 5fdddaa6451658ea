/*
 * Sends each log message to stderr, if its kind passes the echo threshold, and then to the
 * registered listeners. One mutex guards the listeners, the id counter and the threshold, and
 * stays held while listeners run. A listener must therefore not log, add or remove listeners, or
 * set the echo level: the mutex is not recursive.
 */
#include "platform/engine/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, LogListener> listeners;
    int nextId = 1;
    LogKind echo = LogKind::Log;
};

LogState& State() {
    // Built on first use, so static constructors elsewhere can already log.
    static LogState state;
    return state;
}

const char* KindName(LogKind kind) {
    switch (kind) {
        case LogKind::Log: return "info";
        case LogKind::Warning: return "warning";
        case LogKind::Error: return "error";
        case LogKind::Exception: return "exception";
        case LogKind::Assert: return "assert";
    }
    return "?";
}

}  // namespace

void LogEmit(LogKind kind, std::string_view message, std::string_view stackTrace) {
    LogState& s = State();
    LogEvent event{std::string(message), std::string(stackTrace), kind};
    std::lock_guard lock(s.mutex);
    // Relies on the declaration order of LogKind: with echo at Warning, Log is not printed but
    // still reaches listeners. The precision in the format is needed because a string_view may
    // lack a terminating null.
    if (kind >= s.echo)
        std::fprintf(stderr, "[%s] %.*s\n", KindName(kind), static_cast<int>(message.size()), message.data());
    // Ids only grow and the map sorts by id, so listeners run in registration order.
    for (auto& [id, listener] : s.listeners) listener(event);
}

void Log(std::string_view message) { LogEmit(LogKind::Log, message); }
void LogWarning(std::string_view message) { LogEmit(LogKind::Warning, message); }
void LogError(std::string_view message) { LogEmit(LogKind::Error, message); }

int AddLogListener(LogListener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void RemoveLogListener(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown id is ignored. Since delivery holds the same lock, the listener is not running on
    // another thread once this returns.
    s.listeners.erase(id);
}

void SetLogEchoLevel(LogKind minimum) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = minimum;
}

}  // namespace eng
