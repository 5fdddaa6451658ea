#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/json/json.h"

class PlayerData;

namespace BrenloFW {

// How a record becomes the bytes of an encrypted object file. By default its JSON text
// (through to_json / from_json beside the type); the player record uses its binary stream.
template <class T>
struct ObjectBytes {
    static std::string Encode(const T& obj) { return eng::Json(obj).dump(); }
    static std::optional<T> Decode(std::span<const std::uint8_t> bytes) {
        eng::Json j = eng::ParseJson(bytes);
        if (j.is_discarded()) return std::nullopt;
        try {
            return j.template get<T>();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

template <>
struct ObjectBytes<PlayerData> {
    static std::string Encode(const PlayerData& obj);
    static std::optional<PlayerData> Decode(std::span<const std::uint8_t> bytes);
};

// Object utilities. Records take part through to_json / from_json beside their type.
class Tool {
public:
    Tool() = delete;

    // Copies every field the two records share by name; the target's other fields stay.
    // The target gets its own copies (nothing is shared with the source afterwards).
    template <class S, class T>
    static void Clone(const S& sourceObj, T& targetObj) {
        eng::Json source = eng::Json(sourceObj);
        eng::Json target = eng::Json(targetObj);
        for (auto it = source.begin(); it != source.end(); ++it)
            if (target.contains(it.key())) target[it.key()] = it.value();
        try {
            targetObj = target.template get<T>();
        } catch (const std::exception& e) {
            eng::LogWarning(std::string("Tool: Clone could not fill the target: ") + e.what());
        }
    }
    // A deep copy; records own their data, so a copy is one.
    template <class T>
    static T Clone(const T& RealObject) {
        return RealObject;
    }

    // [Encrypted object files] AES-128-CBC, key and initialisation vector both the bytes of
    // the 16-character key text (default: the settings' objectKey). False / nullopt, with a
    // log line, on a bad key, a file error, a wrong key or damaged data.
    template <class T>
    static bool SerializeObjectToFile(const std::string& fileName, const T& obj, const std::string& keyString = DefaultKey()) {
        return WriteEncrypted(fileName, ObjectBytes<T>::Encode(obj), keyString);
    }
    template <class T>
    static std::optional<T> DeserializeObjectFromFile(const std::string& fileName, const std::string& keyString = DefaultKey()) {
        std::optional<std::vector<std::uint8_t>> plain = ReadEncrypted(fileName, keyString);
        if (!plain) return std::nullopt;
        std::optional<T> obj = ObjectBytes<T>::Decode(*plain);
        if (!obj) eng::LogWarning("Tool: " + fileName + " does not hold the expected object");
        return obj;
    }

    // [List JSON] {"target":[...]}.
    template <class T>
    static std::string ListToJson(const std::vector<T>& l) {
        eng::Json items = eng::Json::array();
        for (const T& item : l) items.push_back(eng::Json(item));
        return eng::Json{{"target", std::move(items)}}.dump();
    }
    // An empty list, with a log line, for text that is not such a wrapper.
    template <class T>
    static std::vector<T> ListFromJson(const std::string& str) {
        eng::Json doc = eng::ParseJson(str);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("target") || !doc["target"].is_array()) {
            eng::LogWarning("Tool: not a list document");
            return {};
        }
        std::vector<T> out;
        try {
            for (const eng::Json& item : doc["target"]) out.push_back(item.template get<T>());
        } catch (const std::exception& e) {
            eng::LogWarning(std::string("Tool: bad list element: ") + e.what());
            return {};
        }
        return out;
    }

    // Milliseconds since the previous Watch (0 on the first call and without a message),
    // logged as msg + " total: {0} ms" when above `cost`; `msg` may itself hold "{0}".
    // Restarts the one shared stopwatch in every case.
    static std::int64_t Watch(const std::string& msg = "", long long cost = -1);

    static std::string DefaultKey();

private:
    static bool WriteEncrypted(const std::string& fileName, const std::string& plain, const std::string& keyString);
    static std::optional<std::vector<std::uint8_t>> ReadEncrypted(const std::string& fileName, const std::string& keyString);
};

}  // namespace BrenloFW
