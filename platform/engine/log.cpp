/*
 * Prints log lines to stderr and hands them to registered listeners on the logging thread. LogEmit
 * prints and copies the listener list under the mutex, then calls the listeners unlocked while its
 * thread id stands in a shared list. RemoveLogListener marks and erases a listener, then waits
 * until that list holds no other thread's id. The shared state is a function-local static, built
 * on first use.
 */
#include "platform/engine/log.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {
namespace {

struct Listener {
    explicit Listener(LogListener f) : call(std::move(f)) {}
    LogListener call;
    std::atomic<bool> removed{false};
};

struct LogState {
    std::mutex mutex;
    std::condition_variable delivered;
    std::map<int, std::shared_ptr<Listener>> listeners;
    std::vector<std::thread::id> delivering;  // one entry per line being handed to listeners
    int nextId = 1;
    LogKind echo = LogKind::Log;
};

LogState& State() {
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
    std::vector<std::shared_ptr<Listener>> listeners;
    const std::thread::id self = std::this_thread::get_id();
    {
        std::lock_guard lock(s.mutex);
        // The enum's order is the threshold: with echo at Warning, a Log line is not printed but
        // still goes on to the listeners.
        if (kind >= s.echo)
            std::fprintf(stderr, "[%s] %.*s\n", KindName(kind), static_cast<int>(message.size()), message.data());
        if (s.listeners.empty()) return;
        listeners.reserve(s.listeners.size());
        for (auto& [id, listener] : s.listeners) listeners.push_back(listener);
        // Entered under the same lock as the list copy, so a removal that comes later finds this
        // delivery and waits for it.
        s.delivering.push_back(self);
    }
    // Unlocked, so a listener may log, add or remove listeners.
    for (const auto& listener : listeners)
        if (!listener->removed.load()) listener->call(event);
    {
        std::lock_guard lock(s.mutex);
        // A listener that logs nests deliveries, so one thread's id can stand here twice; a single
        // entry goes per finished delivery.
        s.delivering.erase(std::find(s.delivering.begin(), s.delivering.end(), self));
    }
    s.delivered.notify_all();
}

void Log(std::string_view message) { LogEmit(LogKind::Log, message); }
void LogWarning(std::string_view message) { LogEmit(LogKind::Warning, message); }
void LogError(std::string_view message) { LogEmit(LogKind::Error, message); }

int AddLogListener(LogListener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

void RemoveLogListener(int id) {
    LogState& s = State();
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(s.mutex);
    auto it = s.listeners.find(id);
    if (it == s.listeners.end()) return;
    // List copies made earlier still hold this listener; the flag makes them skip it if its turn
    // has not come.
    it->second->removed = true;
    s.listeners.erase(it);
    // Lines other threads are delivering may still be inside the listener; its owner is
    // about to free what it captured. This thread's own deliveries are further up its stack.
    s.delivered.wait(lock, [&] {
        // Own entries don't count, or a listener removing itself would wait for its own call to
        // return.
        return std::all_of(s.delivering.begin(), s.delivering.end(), [&](std::thread::id t) { return t == self; });
    });
}

void SetLogEchoLevel(LogKind minimum) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = minimum;
}

}  // namespace eng
