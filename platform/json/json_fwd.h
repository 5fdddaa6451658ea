#pragma once

// The JSON type by name, for headers that only pass it by reference or return it; files
// that build, read or copy JSON include platform/json/json.h.
#include <nlohmann/json_fwd.hpp>

namespace eng {
using Json = nlohmann::ordered_json;
}  // namespace eng
