#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

// The engine log. Lines go to stderr and to every listener, which may forward them
// (the game-server client sends error lines to its log endpoint).
// - Callable from any thread. Listeners run on the logging thread with no log lock held, so
//   a listener may log (its line reaches the listeners in turn: log only conditionally) and
//   lines of two threads may reach a listener at the same time: guard what it shares.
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

// Returns an id for RemoveLogListener. A listener added while a line is being delivered
// sees the lines that follow.
int AddLogListener(LogListener listener);
// After it returns the listener is not called again and no other thread is inside it, so
// what it captured may be freed. May be called from inside a listener.
void RemoveLogListener(int id);

// Lines below this kind are not printed to stderr (listeners still see them). Tests raise it.
void SetLogEchoLevel(LogKind minimum);

}  // namespace eng
