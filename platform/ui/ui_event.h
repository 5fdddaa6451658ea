#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace eng {

// The listeners of a widget event (a button's onClick, a toggle's onValueChanged).
// - AddListener returns an id for RemoveListener; listeners run in the order they were added.
// - Invoke runs a snapshot: a listener added during Invoke first runs on the next Invoke, one
//   removed during Invoke does not run any more.
// - A listener that throws is logged and the others still run.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    UIEvent(const UIEvent&) = delete;
    UIEvent& operator=(const UIEvent&) = delete;
    UIEvent(UIEvent&&) = default;
    UIEvent& operator=(UIEvent&&) = default;

    int AddListener(Listener listener) {
        auto slot = std::make_shared<Slot>();
        slot->id = nextId_++;
        slot->fn = std::move(listener);
        slots_.push_back(slot);
        return slot->id;
    }
    void RemoveListener(int id) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                slots_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() {
        for (auto& s : slots_) s->removed = true;
        slots_.clear();
    }
    int GetListenerCount() const { return static_cast<int>(slots_.size()); }

    void Invoke(Args... args) const {
        const auto snapshot = slots_;
        for (const auto& s : snapshot) {
            if (s->removed || !s->fn) continue;
            try {
                s->fn(args...);
            } catch (const std::exception& e) {
                LogError(std::string("UIEvent: a listener threw: ") + e.what());
            } catch (...) {
                LogError("UIEvent: a listener threw an unknown exception");
            }
        }
    }

private:
    struct Slot {
        int id = 0;
        bool removed = false;
        Listener fn;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    int nextId_ = 1;
};

}  // namespace eng
