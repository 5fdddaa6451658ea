/*
 * Writes and reads the pick log of a battle preparation. A pick is stored as text by the
 * constructor and to_json, and comes back through Parse, from_json and Seconds, which replace bad
 * values with harmless ones and log them. Only a log without a usable "target" list is refused as
 * a whole.
 */
#include "battle/InstructPlayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/engine/log.h"

namespace {

// A replayed gap beyond the whole preparation (90 s and the closing tick) can never show.
constexpr float kLongestGap = 91.0f;

// A missing or null member gives empty text without a log line.
std::string MemberText(const eng::Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    eng::LogWarning(std::string("InstructData: \"") + key + "\" is no text: " + it->dump().substr(0, 40));
    // A number 1.5 becomes "1.5"; an object or a list becomes empty.
    return it->is_primitive() ? it->dump() : std::string();
}

}  // namespace

// 1.256 is stored as "1.26". Infinity, NaN or a value too long for the buffer ends up as "0.00".
InstructData::InstructData(float useTime, std::string id) : ID(std::move(id)) {
    char buffer[32];
    // Fixed two decimals with a point, whatever the locale.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(useTime) ? useTime : 0.0f,
                                   std::chars_format::fixed, 2);
    time = ec == std::errc() ? std::string(buffer, end) : std::string("0.00");
}

// "12(Clone)" gives "12"; with no bracket the whole ID is returned.
std::string InstructData::ItemId() const { return ID.substr(0, ID.find('(')); }

float InstructData::Seconds() const {
    // Logs written on phones set to a comma-decimal language may carry "1,25".
    std::string text = time;
    std::replace(text.begin(), text.end(), ',', '.');
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && *first == ' ') ++first;
    // from_chars does not accept a leading plus sign.
    if (first < last && *first == '+') ++first;
    double value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // The end check refuses trailing text, so "1.2s" reads as 0 instead of 1.2.
    if (first == last || ec != std::errc() || end != last || std::isnan(value) || value < 0) {
        eng::LogWarning("InstructData: pick time \"" + time.substr(0, 40) + "\" is no gap; taken as 0");
        return 0;
    }
    if (value > kLongestGap) {
        eng::LogWarning("InstructData: pick time " + time.substr(0, 40) + " is past the preparation");
        return kLongestGap;
    }
    return static_cast<float>(value);
}

void to_json(eng::Json& j, const InstructData& d) {
    j = eng::Json::object();
    j["ID"] = d.ID;
    j["time"] = d.time;
}

void from_json(const eng::Json& j, InstructData& d) {
    // Clears a reused object, so a bad pick cannot keep old values.
    d = InstructData();
    if (!j.is_object()) {
        eng::LogWarning("InstructData: a pick is no object: " + j.dump().substr(0, 40));
        return;
    }
    d.ID = MemberText(j, "ID");
    d.time = MemberText(j, "time");
}

std::optional<std::vector<InstructData>> InstructPlayer::Parse(const std::string& text) {
    const eng::Json doc = eng::ParseJson(text);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::LogWarning("InstructPlayer: pick log is no JSON object: " + text.substr(0, 80));
        return std::nullopt;
    }
    auto it = doc.find("target");
    if (it == doc.end() || !it->is_array()) {
        eng::LogWarning("InstructPlayer: pick log has no \"target\" list: " + text.substr(0, 80));
        return std::nullopt;
    }
    std::vector<InstructData> picks;
    picks.reserve(it->size());
    // A bad element becomes an empty pick instead of vanishing, so count and order hold. An empty
    // list gives an empty vector, not nullopt.
    for (const eng::Json& element : *it) picks.push_back(element.get<InstructData>());
    return picks;
}
