/*
 * Converts board rows to and from JSON, and checks a whole cache text before any row is built from
 * it.
 */
#include "battle/PlayerAiDate.h"

#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/http/json_fields.h"

void to_json(eng::Json& j, const PlayerAiDate& d) {
    j = eng::Json::object();
    j["icon"] = d.icon;
    j["name"] = d.name;
    j["score"] = d.score;
    j["ext2"] = d.ext2;
}

void from_json(const eng::Json& j, PlayerAiDate& d) {
    d.icon = eng::JsonText(j, "icon");
    d.name = eng::JsonText(j, "name");
    d.score = eng::JsonText(j, "score");
    d.ext2 = eng::JsonText(j, "ext2");
}

std::optional<std::vector<PlayerAiDate>> ReadPlayerAiDateList(const std::string& text) {
    const eng::Json doc = eng::ParseJson(text);
    // Each failed check logs its reason with at most 80 characters of the text, then gives none.
    auto fault = [&text](const char* what) {
        eng::LogWarning(std::string("PlayerAiDate: board cache ") + what + ": " + text.substr(0, 80));
        return std::nullopt;
    };
    if (doc.is_discarded() || !doc.is_object()) return fault("is not a JSON object");
    auto target = doc.find("target");
    if (target == doc.end() || !target->is_array()) return fault("has no \"target\" array");
    // One bad row rejects the whole board, so ranks never shift by a skipped entry; FromJson then
    // parses the text again.
    for (const eng::Json& row : *target)
        if (!row.is_object()) return fault("holds a row that is not an object");
    return Utility::Interface.FromJson<PlayerAiDate>(text);
}
