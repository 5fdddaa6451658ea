#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/PlayerData.h"

// The save file: the whole PlayerData in the .NET binary record format, in the
// persistent data folder. UIBase's UniversalSaveDataByBF / UniversalLoadDataByBF call these.
// Main thread only.

inline constexpr std::string_view kSaveFileName = "Data.txt";
// Broken save files kept aside: "Data.txt.bad" (the newest), ".bad.1", ".bad.2".
inline constexpr int kBadSaveCopies = 3;

// Writes the whole record to <folder>/Data.txt through a temporary file that replaces it
// only once complete. False (and one log line) on failure; the previous file is then
// left byte for byte and the record stays as it is in memory for the next save.
// Also false, quietly, for a file that this run's load could not use and left in place
// (see below): the player's progress in it is never written over.
bool SavePlayerData(const std::string& folder, const PlayerData& data);
bool SavePlayerDataFile(const std::string& file, const PlayerData& data);

// The record saved in <folder>/Data.txt, built fresh; none when there is no such file.
// None too, with one log line, when the file is there but cannot be used; start-up then
// plays a new record, and nothing of the old one is lost:
// - content that is no player record: the file is moved aside to "Data.txt.bad", older
//   copies shifting to ".bad.1" and ".bad.2" (the oldest goes);
// - a file that cannot be read (permission, I/O error, short read, not a regular file),
//   or damaged content that cannot be moved aside: the file stays exactly where it is and
//   no save of this run replaces it.
std::optional<PlayerData> LoadPlayerData(const std::string& folder);
std::optional<PlayerData> LoadPlayerDataFile(const std::string& file);

// Whether this run's load left `file` in place unused (see above). Its photos then belong
// to a record this run cannot see, so nothing may treat them as leftovers.
bool SaveFileKept(const std::string& file);
