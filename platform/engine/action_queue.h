#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace eng {

// A queue of parameterless actions that any thread may fill and one thread drains.
// The lock is held only for the queue operation itself; the action runs after it is released.
class ActionQueue {
public:
    using Action = std::function<void()>;

    void Enqueue(Action action) {
        std::lock_guard lock(mutex_);
        actions_.push_back(std::move(action));
    }

    // Takes the oldest action out and runs it; false when the queue was empty.
    bool RunOne() {
        Action action;
        {
            std::lock_guard lock(mutex_);
            if (actions_.empty()) return false;
            action = std::move(actions_.front());
            actions_.pop_front();
        }
        if (action) action();
        return true;
    }

    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return actions_.size();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        actions_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::deque<Action> actions_;
};

// [Main thread] Everything of the game runs on the main thread; callbacks of other threads
// (the native SDK's listeners) reach it through this one queue.
// - MainThreadQueue lives for the whole run. Any thread may enqueue; the game's start-up
//   component drains it, one action per frame (GameManager::AdsCallBack is the same queue).
// - OnMainThread(handler) is the handler to give a listener instead of `handler`: called on
//   any thread with any arguments, it copies them and queues the call of `handler`.
//   `handler` itself must hold handles, not raw pointers: it runs frames later.
ActionQueue& MainThreadQueue();

template <class Handler>
auto OnMainThread(Handler handler) {
    return [handler = std::move(handler)](auto... args) {
        MainThreadQueue().Enqueue([handler, ... args = std::move(args)] { handler(args...); });
    };
}

}  // namespace eng
