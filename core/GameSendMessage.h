#pragma once

#include <functional>
#include <unordered_map>

// A registry of parameterless callbacks keyed by the identity of any object.
// The key is only compared, never dereferenced.
class GameSendMessage {
public:
    GameSendMessage() = delete;

    static inline std::unordered_map<const void*, std::function<void()>> gameCallBack;

    // Enters `t` under `o` unless `o` is already a key.
    static void AddCallBack(const void* o, std::function<void()> t) { gameCallBack.try_emplace(o, std::move(t)); }
    static void RemoveCallBack(const void* o) { gameCallBack.erase(o); }
    // Runs the callback entered under `o`, if any.
    static void UseCallBack(const void* o) {
        auto it = gameCallBack.find(o);
        if (it != gameCallBack.end() && it->second) {
            auto callback = it->second;  // the callback may remove itself
            callback();
        }
    }
};
