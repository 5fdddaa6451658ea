#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/json/json.h"

// A record with one list field, the shape in which record lists travel as JSON text:
// {"target":[ {...}, ... ]}.
template <class T>
class SerializationList {
public:
    std::vector<T> target;

    SerializationList() = default;
    explicit SerializationList(std::vector<T> list) : target(std::move(list)) {}
    const std::vector<T>& ToList() const { return target; }
};

// The same wrapper for the object utilities.
template <class T>
using SerializableList = SerializationList<T>;

// Record lists to and from JSON text. An element type supplies, next to itself,
//   void to_json(eng::Json&, const T&);   void from_json(const eng::Json&, T&);
// writing its public fields as members in declaration order.
class SerializeList {
public:
    SerializeList() = delete;

    template <class T> static std::string ListToJson(const std::vector<T>& l) {
        eng::Json items = eng::Json::array();
        for (const T& item : l) items.push_back(eng::Json(item));
        eng::Json wrapper = eng::Json::object();
        wrapper["target"] = std::move(items);
        return wrapper.dump();
    }

    // Text that is not such a wrapper (not JSON, no "target" array, an element of the wrong
    // shape) gives an empty list and one log line: these texts come from other players.
    template <class T> static std::vector<T> ListFromJson(const std::string& str) {
        eng::Json doc = eng::ParseJson(str);
        if (doc.is_discarded() || !doc.is_object()) {
            eng::LogWarning("SerializeList: not a JSON object: " + str.substr(0, 80));
            return {};
        }
        auto it = doc.find("target");
        if (it == doc.end() || !it->is_array()) {
            if (it != doc.end() && !it->is_null()) eng::LogWarning("SerializeList: \"target\" is not an array");
            return {};
        }
        std::vector<T> out;
        out.reserve(it->size());
        try {
            for (const auto& element : *it) out.push_back(element.template get<T>());
        } catch (const std::exception& e) {
            eng::LogWarning(std::string("SerializeList: bad element: ") + e.what());
            return {};
        }
        return out;
    }
};
