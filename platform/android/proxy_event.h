#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace eng::android {

// A shared_ptr cell with atomic load and compare-and-swap. The lock covers only the pointer
// copy, never the use of what it points to. (libstdc++ 12's std::atomic<std::shared_ptr>
// releases its internal lock with relaxed order on load, a race ThreadSanitizer reports.)
template <class T>
class SharedCell {
public:
    std::shared_ptr<T> Load() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void Store(std::shared_ptr<T> value) {
        std::shared_ptr<T> previous;
        std::lock_guard lock(mutex_);
        previous = std::exchange(value_, std::move(value));
    }
    // Stores `desired` only while the cell still holds `expected`.
    bool CompareExchange(const std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        std::shared_ptr<T> previous;  // released after the lock
        std::lock_guard lock(mutex_);
        if (value_ != expected) return false;
        previous = std::exchange(value_, std::move(desired));
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

// The delegate field of a listener proxy: a list of handlers that the SDK may fire from its
// own threads while the game adds or removes handlers from others.
// - The list is immutable: Add and Remove build a new one and swap it in by a
//   compare-and-swap retry; a firing walks the list as it was when it began and holds no
//   lock while handlers run.
// - A handler removed during a firing may still run once in that firing.
// - Handlers run on the firing thread, in the order they were added.
template <class... Args>
class ProxyEvent {
public:
    using Handler = std::function<void(Args...)>;
    using HandlerId = std::uint64_t;  // 0 names no handler

    ProxyEvent() = default;
    explicit ProxyEvent(Handler handler) { Add(std::move(handler)); }
    ProxyEvent(const ProxyEvent&) = delete;
    ProxyEvent& operator=(const ProxyEvent&) = delete;

    // An empty handler is not added and gets id 0.
    HandlerId Add(Handler handler) {
        if (!handler) return 0;
        HandlerId id = NextId().fetch_add(1, std::memory_order_relaxed);
        auto entry = std::make_shared<const Entry>(Entry{id, std::move(handler)});
        for (;;) {
            auto current = list_.Load();
            auto next = std::make_shared<List>(current ? *current : List{});
            next->push_back(entry);
            if (list_.CompareExchange(current, std::move(next))) return id;
        }
    }

    // False when no handler has this id.
    bool Remove(HandlerId id) {
        for (;;) {
            auto current = list_.Load();
            if (!current) return false;
            auto next = std::make_shared<List>();
            next->reserve(current->size());
            for (auto& e : *current)
                if (e->id != id) next->push_back(e);
            if (next->size() == current->size()) return false;
            std::shared_ptr<const List> replacement;
            if (!next->empty()) replacement = std::move(next);
            if (list_.CompareExchange(current, std::move(replacement))) return true;
        }
    }

    bool Empty() const {
        auto current = list_.Load();
        return !current || current->empty();
    }

    void operator()(Args... args) const {
        auto snapshot = list_.Load();
        if (!snapshot) return;
        for (auto& e : *snapshot) e->handler(args...);
    }

private:
    struct Entry {
        HandlerId id;
        Handler handler;
    };
    using List = std::vector<std::shared_ptr<const Entry>>;

    static std::atomic<HandlerId>& NextId() {
        static std::atomic<HandlerId> next{1};
        return next;
    }

    SharedCell<const List> list_;
};

}  // namespace eng::android
