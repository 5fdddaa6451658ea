#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/java_bridge.h"
#include "platform/engine/log.h"
#include "tests/support/log_capture.h"

namespace sdktest {

using testsupport::LogCapture;

// Stands in for the SDK's Java class: records each static call's signature and values and
// keeps the last listener it was handed, so a test can play the SDK's callbacks.
class RecordingSdk final : public eng::android::JavaClassImpl {
public:
    std::optional<eng::android::JavaValue> CallStatic(std::string_view method,
                                                      const eng::android::JavaArgs& args) override {
        std::string text = std::string(method) + "(";
        for (std::size_t i = 0; i < args.size(); ++i) {
            text += (i ? ", " : "") + args[i].Describe();
            if (auto proxy = args[i].AsProxy()) lastProxy = proxy;
        }
        calls.push_back(text + ")");
        kinds.push_back(eng::android::DescribeSignature(method, args));
        lastArgs = args;
        if (method.find("Ready") != std::string_view::npos || method == "CheckLogin" || method == "CanPay")
            return eng::android::JavaValue(true);
        if (method == "GetAdjustIdFromLocal") return eng::android::JavaValue("adjust-1");
        return eng::android::JavaValue();
    }

    std::vector<std::string> calls;  // "Event(CUSTOM, key, value)"
    std::vector<std::string> kinds;  // "Event(String, String, String)"
    eng::android::JavaArgs lastArgs;
    std::shared_ptr<eng::android::JavaProxy> lastProxy;
};

}  // namespace sdktest
