/*
 * Turns one log entry into a JSON object and back, using the same four keys both ways.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/json/json.h"

namespace BrenloFW {

// One entry of the action log that UploadLog sends.
class ActionLog {
public:
    std::string actionType;
    std::int64_t time = 0;
    std::string action;
    std::string data;

    bool operator==(const ActionLog&) const = default;

    friend void to_json(eng::Json& j, const ActionLog& a) {
        j = eng::Json{{"actionType", a.actionType}, {"time", a.time}, {"action", a.action}, {"data", a.data}};
    }
    friend void from_json(const eng::Json& j, ActionLog& a) {
        // A missing key overwrites the member with empty text or zero, so nothing from an earlier
        // entry is left behind.
        a.actionType = j.value("actionType", std::string());
        a.time = j.value("time", std::int64_t(0));
        a.action = j.value("action", std::string());
        a.data = j.value("data", std::string());
    }
};

}  // namespace BrenloFW
