#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace BrenloSDK {

// The purchase sent with BrenloApp::Pay. Travels as the JSON of its fields in this order.
struct Order {
    std::string productId;
    std::string devOrderCode;
    std::string serverName;
    std::string user;
    std::string devParams;

    Order() = default;
    Order(std::string productId, std::string devOrderCode, std::string serverName, std::string user,
          std::string devParams)
        : productId(std::move(productId)), devOrderCode(std::move(devOrderCode)), serverName(std::move(serverName)),
          user(std::move(user)), devParams(std::move(devParams)) {}

    eng::Json ToJson() const;
};

// One cash-out option of the developer demo.
struct CashOutData {
    std::string country;
    std::string abbr;
    double amount = 0;
    int gold = 0;
    int days = 0;
    int watch = 0;

    eng::Json ToJson() const;
    // Missing or mistyped fields keep their defaults; nullopt when `json` is not an object.
    static std::optional<CashOutData> FromJson(const eng::Json& json);
};

// The wrapper through which a JSON array is read: {"list": [...]}.
template <class T>
struct Response {
    std::vector<T> list;

    // nullopt when `json` is not an object whose "list" is an array of readable entries.
    static std::optional<Response> FromJson(const eng::Json& json) {
        if (!json.is_object()) return std::nullopt;
        Response out;
        auto it = json.find("list");
        if (it == json.end()) return out;
        if (!it->is_array()) return std::nullopt;
        for (auto& item : *it) {
            auto entry = T::FromJson(item);
            if (!entry) return std::nullopt;
            out.list.push_back(std::move(*entry));
        }
        return out;
    }
};

}  // namespace BrenloSDK
