#pragma once

// The JSON object model of the game: server answers, settings assets, templates and
// plain-record serialisation. ordered_json keeps member order, which records rely on.
#include <nlohmann/json.hpp>

namespace eng {
using Json = nlohmann::ordered_json;
}  // namespace eng
