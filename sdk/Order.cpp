/*
 * Converts purchases and cash-out options to and from JSON.
 */
#include "sdk/Order.h"

namespace BrenloSDK {

eng::Json Order::ToJson() const {
    // A brace list made up of pairs that start with a string becomes a JSON object, not an array,
    // so each entry here must stay a key and value pair.
    return eng::Json{{"productId", productId},
                     {"devOrderCode", devOrderCode},
                     {"serverName", serverName},
                     {"user", user},
                     {"devParams", devParams}};
}

eng::Json CashOutData::ToJson() const {
    return eng::Json{{"country", country}, {"abbr", abbr}, {"amount", amount},
                     {"gold", gold},       {"days", days}, {"watch", watch}};
}

std::optional<CashOutData> CashOutData::FromJson(const eng::Json& json) {
    if (!json.is_object()) return std::nullopt;
    CashOutData d;
    auto text = [&](const char* key, std::string& out) {
        if (auto it = json.find(key); it != json.end() && it->is_string()) out = it->get<std::string>();
    };
    // Takes integers only: a "gold" of 5.0 is a floating-point number and leaves the default 0,
    // whereas "amount" below accepts both 5 and 5.0.
    auto whole = [&](const char* key, int& out) {
        if (auto it = json.find(key); it != json.end() && it->is_number_integer()) out = it->get<int>();
    };
    text("country", d.country);
    text("abbr", d.abbr);
    if (auto it = json.find("amount"); it != json.end() && it->is_number()) d.amount = it->get<double>();
    whole("gold", d.gold);
    whole("days", d.days);
    whole("watch", d.watch);
    return d;
}

}  // namespace BrenloSDK
