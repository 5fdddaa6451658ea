#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json.h"

class PlayerData;

namespace BrenloFW {

// How a record becomes the one entry of a cloud save. By default through the
// to_json / from_json functions beside the record's type; the player record has its own.
template <class T>
struct CloudRecord {
    static eng::Json ToJson(const T& record) { return eng::Json(record); }
    static std::optional<T> FromJson(const eng::Json& entry) {
        try {
            return entry.template get<T>();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

template <>
struct CloudRecord<PlayerData> {
    static eng::Json ToJson(const PlayerData& record);
    static std::optional<PlayerData> FromJson(const eng::Json& entry);
};

// The cloud-save blob: an in-memory save document holding the record under the key
// "gamedata_data", gzip-compressed, then base64. Not encrypted: the blob travels signed.
class CloudSave {
public:
    CloudSave() = delete;

    static constexpr const char* EntryKey = "gamedata_data";
    // A blob inflating beyond this is refused: the size of the largest plausible record,
    // with room to spare.
    static constexpr std::size_t kMaxDocumentBytes = 32u << 20;

    static std::string Pack(const eng::Json& entry);
    // The entry, or nullopt (with a log line) for bad base64, bad gzip, an oversized or
    // malformed document, or one without the entry.
    static std::optional<eng::Json> Unpack(std::string_view blob);
};

}  // namespace BrenloFW
