/*
 * Converts the player record to and from JSON and wraps a JSON entry as a compressed text blob.
 * ToJ and FromJ are recursive overload pairs that choose a JSON shape from the C++ type at compile
 * time, and the CloudRecord functions apply them to each field the record enumerates. Pack and
 * Unpack are independent of the record: they handle one entry of any shape. Reading is strict
 * about types but tolerant of missing fields, so both halves of each pair must change together.
 */
#include "server/CloudSave.h"

#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/PlayerData.h"
#include "platform/crypto/base64.h"
#include "platform/engine/log.h"
#include "platform/files/gzip.h"

namespace BrenloFW {
namespace {

// [Player record fields as JSON] Maps travel as arrays of [key, value] pairs, so integer
// keys stay integers and the order stays the record's.
eng::Json ToJ(const ItemData& d) {
    eng::Json j = eng::Json::object();
    ItemData::ForEachSavedField([&](const char* name, const std::string& v) { j[name] = v; }, d);
    return j;
}
// The branch is picked by what the type offers: a type with at_index is written as a map, other
// containers as plain arrays. ItemData elements reach the overload above, because a non-template
// match is preferred.
template <class T>
eng::Json ToJ(const T& v) {
    if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, bool> ||
                  std::is_same_v<T, std::string>) {
        return eng::Json(v);
    } else if constexpr (requires { v.at_index(0); }) {
        eng::Json a = eng::Json::array();
        // A map holding 7 -> true and 9 -> false becomes [[7,true],[9,false]]. As JSON object
        // keys, the numbers would have to turn into strings.
        for (const auto& [key, value] : v) a.push_back(eng::Json::array({ToJ(key), ToJ(value)}));
        return a;
    } else {
        eng::Json a = eng::Json::array();
        for (const auto& item : v) a.push_back(ToJ(item));
        return a;
    }
}

bool FromJ(const eng::Json& j, ItemData& d) {
    if (!j.is_object()) return false;
    bool ok = true;
    ItemData::ForEachSavedField(
        [&](const char* name, std::string& v) {
            auto it = j.find(name);
            // A missing field keeps the value already in d, so items saved before a field existed
            // still load.
            if (it == j.end()) return;
            if (it->is_string()) v = it->get<std::string>();
            else ok = false;
        },
        d);
    return ok;
}
template <class T>
bool FromJ(const eng::Json& j, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        v = j.get<bool>();
    } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
        if (!j.is_number_integer()) return false;
        v = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        // The map test has to precede the push_back test and the fixed-size case, mirroring ToJ; a
        // type matched by a different branch here would not read back what was written.
        v = j.get<std::string>();
    } else if constexpr (requires { v.at_index(0); }) {
        if (!j.is_array()) return false;
        // Filled aside and moved into v only at the end, so a malformed pair leaves v untouched.
        T map;
        for (const eng::Json& pair : j) {
            if (!pair.is_array() || pair.size() != 2) return false;
            typename T::value_type entry;
            if (!FromJ(pair[0], entry.first) || !FromJ(pair[1], entry.second)) return false;
            map.Insert(entry.first, std::move(entry.second));
        }
        v = std::move(map);
    } else if constexpr (requires { v.push_back(typename T::value_type{}); }) {
        if (!j.is_array()) return false;
        T list;
        for (const eng::Json& item : j) {
            // A fresh element each time, so fields missing from one item cannot inherit values
            // from the item before.
            typename T::value_type x{};
            if (!FromJ(item, x)) return false;
            list.push_back(x);
        }
        v = std::move(list);
    } else {
        // Types without push_back have a fixed length, so the array must match it exactly: 3
        // values for 4 slots are refused. Elements are written straight into v, so a failure
        // midway leaves it partly changed; the record reader below then drops the whole record.
        if (!j.is_array() || j.size() != v.size()) return false;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!FromJ(j[i], v[i])) return false;
    }
    return true;
}

}  // namespace

eng::Json CloudRecord<PlayerData>::ToJson(const PlayerData& record) {
    eng::Json j = eng::Json::object();
    PlayerData::ForEachField([&](const char* name, const auto& v) { j[name] = ToJ(v); }, record);
    return j;
}

std::optional<PlayerData> CloudRecord<PlayerData>::FromJson(const eng::Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    PlayerData record;
    bool ok = true;
    PlayerData::ForEachField(
        [&](const char* name, auto& v) {
            auto it = entry.find(name);
            // An absent field keeps the default of a new record. A malformed one does not stop the
            // loop, so the log names every bad field before the record is refused.
            if (it != entry.end() && !FromJ(*it, v)) {
                eng::LogWarning(std::string("CloudSave: field ") + name + " of the player record is malformed");
                ok = false;
            }
        },
        record);
    if (!ok) return std::nullopt;
    return record;
}

std::string CloudSave::Pack(const eng::Json& entry) {
    eng::Json document = eng::Json::object();
    document[EntryKey] = entry;
    // The order is fixed by Unpack, which undoes base64 first and gzip second. Base64 comes last
    // because the result travels as a text form field.
    return eng::Base64Encode(eng::Gzip(document.dump()));
}

std::optional<eng::Json> CloudSave::Unpack(std::string_view blob) {
    std::optional<std::vector<std::uint8_t>> bytes = eng::Base64Decode(blob);
    if (!bytes) return std::nullopt;
    // The bound, 32 << 20 = 33554432 bytes, applies to the inflated size, which a small blob can
    // exceed by far.
    std::optional<std::string> text = eng::Gunzip(*bytes, kMaxDocumentBytes);
    if (!text) {
        eng::LogWarning("CloudSave: the save blob is not a complete gzip stream");
        return std::nullopt;
    }
    eng::Json document = eng::ParseJson(*text);
    if (document.is_discarded() || !document.is_object() || !document.contains(EntryKey)) {
        eng::LogWarning("CloudSave: the save document holds no gamedata_data entry");
        return std::nullopt;
    }
    // The entry is moved out of the local document, which spares copying a whole record.
    return std::move(document[EntryKey]);
}

}  // namespace BrenloFW
