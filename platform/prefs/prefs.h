#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/json/json.h"

namespace eng {

// Key-value preferences (int, float, text) kept in one small JSON object file, for the
// game's one-time flags ("FirstOpenPk", "subit") and settings.
// - Every change is written at once, atomically, so a crash never loses or half-writes it.
// - A missing file starts empty with a log line; an unreadable or corrupt one starts empty
//   with a warning (and is replaced by the next change). Values of other JSON kinds are
//   dropped on load with a warning.
// - Getters answer `fallback` for a missing key or one stored as another kind; an int may be
//   read as a float, not the other way round.
// - Main thread only.
class Prefs final {
public:
    explicit Prefs(std::string filePath);
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The run's preferences: "prefs.json" in the data folder of platform/device, opened on
    // first use and opened again when the data folder has changed since.
    static Prefs& Shared();

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string fallback = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file now (changes already do); false with a log line when it cannot.
    bool Save() const;
    const std::string& path() const { return path_; }

private:
    void Load();
    void Put(std::string_view key, Json value);

    std::string path_;
    Json values_ = Json::object();
};

}  // namespace eng
