/*
 * Keeps a table of numbers and texts in memory and mirrors it to a JSON file. The constructor
 * loads the file once, reads are then answered from memory, and each change rewrites the whole
 * file straight away. Writes that change nothing are skipped.
 */
#include "platform/prefs/prefs.h"

#include <cmath>
#include <limits>

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/files/files.h"

namespace eng {

Prefs::Prefs(std::string filePath) : path_(std::move(filePath)) { Load(); }

Prefs& Prefs::Shared() {
    static std::unique_ptr<Prefs> shared;
    std::string path = Device::PersistentDataPath() + "/prefs.json";
    // A changed data path replaces the instance and destroys the old one, so callers should not
    // hold on to the returned reference.
    if (!shared || shared->path() != path) shared = std::make_unique<Prefs>(std::move(path));
    return *shared;
}

void Prefs::Load() {
    // Set first, so that every early return below leaves a usable empty table.
    values_ = Json::object();
    if (!Files::Exists(path_)) {
        Log("Prefs: no preferences at " + path_ + " yet; starting empty");
        return;
    }
    std::optional<std::string> text = Files::ReadText(path_);
    if (!text) {
        LogWarning("Prefs: cannot read " + path_ + "; starting empty");
        return;
    }
    Json parsed = ParseJson(*text);
    if (parsed.is_discarded() || !parsed.is_object()) {
        LogWarning("Prefs: " + path_ + " is not a JSON object; starting empty");
        return;
    }
    for (auto& [key, value] : parsed.items()) {
        // Booleans, nulls, arrays and nested objects are left out of memory, so they disappear
        // from the file at the next save.
        if (value.is_number() || value.is_string())
            values_[key] = value;
        else
            LogWarning("Prefs: dropped \"" + key + "\" of " + path_ + ": not a number or text");
    }
}

int Prefs::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(std::string(key));
    // A number stored with a fraction part, even 3.0, is not an integer here and gives the
    // fallback, as does 3000000000, which is beyond a 32-bit int.
    if (it == values_.end() || !it->is_number_integer()) return fallback;
    auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(std::string(key));
    // Integers are accepted too, so a value set with SetInt can be read as a float.
    if (it == values_.end() || !it->is_number()) return fallback;
    return it->get<float>();
}

std::string Prefs::GetString(std::string_view key, std::string fallback) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

bool Prefs::HasKey(std::string_view key) const { return values_.contains(std::string(key)); }

void Prefs::SetInt(std::string_view key, int value) { Put(key, value); }

void Prefs::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity: such a value would make the file unreadable.
    if (!std::isfinite(value)) {
        LogWarning("Prefs: \"" + std::string(key) + "\" not set: not a finite number");
        return;
    }
    Put(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void Prefs::DeleteKey(std::string_view key) {
    // Removing an unknown key leaves the file untouched.
    if (values_.erase(std::string(key)) > 0) Save();
}

void Prefs::DeleteAll() {
    if (values_.empty()) return;
    values_ = Json::object();
    Save();
}

void Prefs::Put(std::string_view key, Json value) {
    // A new key starts as null, which equals no number or text, so its first value is always
    // saved.
    Json& slot = values_[std::string(key)];
    // The type is compared as well because JSON integer 1 equals 1.0: without it, SetInt over a
    // stored 1.0 would be skipped and GetInt would keep returning its fallback.
    if (slot == value && slot.type() == value.type()) return;
    slot = std::move(value);
    Save();
}

bool Prefs::Save() const {
    // Invalid UTF-8 in a text is replaced rather than failing the whole file.
    std::string text = values_.dump(1, '\t', false, Json::error_handler_t::replace);
    return Files::WriteAtomic(path_, text);
}

}  // namespace eng
