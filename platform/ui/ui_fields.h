#pragma once

// Template field helpers of the toolkit's components; not for game code.

#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/templates.h"

namespace eng::uifields {

// An enum field written as its name ("Sliced"); a missing key keeps `value`, an unknown name
// keeps it too and logs.
template <class E, std::size_t N>
void Enum(const TemplateFields& f, std::string_view owner, std::string_view key,
          const std::pair<const char*, E> (&names)[N], E& value) {
    if (!f.Has(key)) return;
    const std::string name = f.String(key);
    for (const auto& [text, e] : names)
        if (name == text) {
            value = e;
            return;
        }
    LogWarning(std::string(owner) + ": unknown " + std::string(key) + " \"" + name + "\"");
}

inline void Float(const TemplateFields& f, std::string_view key, float& value) {
    if (f.Has(key)) value = f.Float(key, value);
}
inline void Int(const TemplateFields& f, std::string_view key, int& value) {
    if (f.Has(key)) value = f.Int(key, value);
}
inline void Bool(const TemplateFields& f, std::string_view key, bool& value) {
    if (f.Has(key)) value = f.Bool(key, value);
}
inline void Vector2(const TemplateFields& f, std::string_view key, Vec2& value) {
    if (f.Has(key)) value = f.Vector2(key, value);
}
inline void Colour(const TemplateFields& f, std::string_view key, Color& value) {
    if (f.Has(key)) value = f.Colour(key, value);
}
inline void String(const TemplateFields& f, std::string_view key, std::string& value) {
    if (f.Has(key)) value = f.String(key, value);
}

}  // namespace eng::uifields
