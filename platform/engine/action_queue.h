#pragma once

#include <deque>
#include <functional>
#include <mutex>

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

}  // namespace eng
