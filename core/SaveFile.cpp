#include "core/SaveFile.h"

#include <set>
#include <string>

#include "platform/engine/log.h"
#include "platform/files/files.h"
#include "platform/files/file_names.h"
#include "platform/nrbf/reader.h"

namespace {

// Save files this run could not use and left in place: never written over.
std::set<std::string>& KeptFiles() {
    static std::set<std::string> kept;
    return kept;
}

std::string KeyOf(const std::string& file) { return eng::NormalPath(file); }

std::string BadCopy(const std::string& file, int generation) {
    std::string name = file + ".bad";
    if (generation > 0) name += "." + std::to_string(generation);
    return name;
}

// Moves `file` to its newest ".bad" copy; older copies shift one generation on and the
// oldest goes. A step that fails stops the rest, so `file` moves only into a free name.
// A dangling link in the way is no copy: the next rename replaces it.
bool MoveAside(const std::string& file, std::string& why) {
    if (!eng::Files::Delete(BadCopy(file, kBadSaveCopies - 1), &why)) return false;
    for (int generation = kBadSaveCopies - 2; generation >= 0; --generation) {
        const std::string from = BadCopy(file, generation);
        if (!eng::Files::Exists(from)) continue;
        if (!eng::Files::Move(from, BadCopy(file, generation + 1), &why)) return false;
    }
    return eng::Files::Move(file, BadCopy(file, 0), &why);
}

void Keep(const std::string& file, const std::string& why) {
    KeptFiles().insert(KeyOf(file));
    eng::LogError("UIBase: save file " + file + " " + why +
                  "; it is left as it is, and this run plays a new record that is not saved");
}

}  // namespace

bool SavePlayerData(const std::string& folder, const PlayerData& data) {
    return SavePlayerDataFile(folder + "/" + std::string(kSaveFileName), data);
}

bool SavePlayerDataFile(const std::string& file, const PlayerData& data) {
    if (KeptFiles().contains(KeyOf(file))) return false;
    std::vector<uint8_t> bytes = EncodePlayerData(data);
    std::string error;
    if (!eng::Files::WriteAtomic(file, bytes, &error)) {
        eng::LogError("UIBase: save failed, previous save file kept: " + error);
        return false;
    }
    return true;
}

bool SaveFileKept(const std::string& file) { return KeptFiles().contains(KeyOf(file)); }

std::optional<PlayerData> LoadPlayerData(const std::string& folder) {
    return LoadPlayerDataFile(folder + "/" + std::string(kSaveFileName));
}

std::optional<PlayerData> LoadPlayerDataFile(const std::string& file) {
    KeptFiles().erase(KeyOf(file));
    eng::Files::ReadResult read = eng::Files::ReadRegular(file, nrbf::Limits{}.maxBytes);
    using Status = eng::Files::ReadResult::Status;
    if (read.status == Status::Missing) return std::nullopt;
    // Unreadable is no verdict on the content: the progress may be whole, so it stays.
    if (read.status == Status::Unreadable) {
        Keep(file, "cannot be read (" + read.error + ")");
        return std::nullopt;
    }
    std::string why = read.error;
    if (read.status == Status::Ok) {
        std::optional<PlayerData> record = DecodePlayerData(read.bytes, &why);
        if (record) return record;
    }
    std::string moveError;
    if (!MoveAside(file, moveError)) {
        Keep(file, "is no player record (" + why + ") and cannot be moved aside (" + moveError + ")");
        return std::nullopt;
    }
    eng::LogWarning("UIBase: save file " + file + " cannot be read (" + why + "); moved aside to " +
                    BadCopy(file, 0) + ", starting a new record");
    return std::nullopt;
}
