#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/PlayerData.h"

// The save file: the whole PlayerData in the .NET binary record format, in the
// persistent data folder. UIBase's UniversalSaveDataByBF / UniversalLoadDataByBF call these.
// Main thread only.

inline constexpr std::string_view kSaveFileName = "Data.txt";

// Writes the whole record to <folder>/Data.txt through a temporary file that replaces it
// only once complete. False (and one log line) on failure; the previous file is then
// left byte for byte and the record stays as it is in memory for the next save.
bool SavePlayerData(const std::string& folder, const PlayerData& data);
bool SavePlayerDataFile(const std::string& file, const PlayerData& data);

// The record saved in <folder>/Data.txt, built fresh; none when there is no such file.
// A file that cannot be read as a player record also gives none, after it has been
// moved aside to "Data.txt.bad" (replacing an older one), so the new record that
// start-up makes never overwrites the player's progress; one log line says so.
std::optional<PlayerData> LoadPlayerData(const std::string& folder);
std::optional<PlayerData> LoadPlayerDataFile(const std::string& file);
