#pragma once

// The JSON object model of the game: server answers, settings assets, templates and
// plain-record serialisation. ordered_json keeps member order, which records rely on.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/json/json_fwd.h"

namespace eng {

// Deepest nesting of arrays and objects that any parsed text may hold. Copying, printing
// and comparing a value recurse once per level, so a bound here keeps every later walk of
// outside data within the stack; the game's own documents stay below 20.
inline constexpr int kJsonMaxDepth = 128;

// Whether no array or object in `text` lies deeper than `limit` levels. Counts brackets
// outside strings; the parser rejects whatever else is wrong with the text.
inline bool JsonDepthWithin(std::string_view text, int limit = kJsonMaxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// Parses text that came from outside the program (answers, files, assets): throws
// Json::parse_error or std::length_error for text nested deeper than kJsonMaxDepth.
inline Json ParseJsonOrThrow(std::string_view text) {
    if (!JsonDepthWithin(text)) throw std::length_error("nested deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    return Json::parse(text.begin(), text.end());
}
inline Json ParseJsonOrThrow(std::span<const std::uint8_t> bytes) {
    return ParseJsonOrThrow(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The same without exceptions: a discarded value (is_discarded()) on any fault, with the
// reason in `why` when given.
inline Json ParseJson(std::string_view text, std::string* why = nullptr) {
    try {
        return ParseJsonOrThrow(text);
    } catch (const std::exception& e) {
        if (why) *why = e.what();
        return Json(Json::value_t::discarded);
    }
}
inline Json ParseJson(std::span<const std::uint8_t> bytes, std::string* why = nullptr) {
    return ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why);
}

}  // namespace eng
