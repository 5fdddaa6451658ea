#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

// The engine log. Lines go to stderr and to every listener, which may forward them
// (the game-server client sends error lines to its log endpoint).
// - Callable from any thread; listeners run on the calling thread, under the log's lock.
// - Log lines start with the class name: "UIAttire: no widget at BG/topRight".
enum class LogKind { Log, Warning, Error, Exception, Assert };

struct LogEvent {
    std::string message;
    std::string stackTrace;
    LogKind kind = LogKind::Log;
};

using LogListener = std::function<void(const LogEvent&)>;

void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void LogEmit(LogKind kind, std::string_view message, std::string_view stackTrace = {});

// Returns an id for RemoveLogListener.
int AddLogListener(LogListener listener);
void RemoveLogListener(int id);

// Lines below this kind are not printed to stderr (listeners still see them). Tests raise it.
void SetLogEchoLevel(LogKind minimum);

}  // namespace eng
