#pragma once

#include <string_view>

#include "platform/engine/log.h"

namespace BrenloSDK {

// The SDK bridge's log shorthands; the object names who logs (a component, the SDK host)
// and plays no part in the line.
class Debugger {
public:
    Debugger() = delete;

    template <class T> static void Log(const T& /*obj*/, std::string_view message) { eng::Log(message); }
    template <class T> static void LogError(const T& /*obj*/, std::string_view message) { eng::LogError(message); }
};

}  // namespace BrenloSDK
