#include "core/SaveFile.h"

#include <set>
#include <string>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/files/files.h"
#include "platform/nrbf/reader.h"

namespace fs = std::filesystem;

namespace {

// Save files this run could not use and left in place: never written over.
std::set<std::string>& KeptFiles() {
    static std::set<std::string> kept;
    return kept;
}

std::string KeyOf(const fs::path& file) { return file.lexically_normal().string(); }

std::string BadCopy(const fs::path& file, int generation) {
    std::string name = file.string() + ".bad";
    if (generation > 0) name += "." + std::to_string(generation);
    return name;
}

// Moves `file` to its newest ".bad" copy; older copies shift one generation on and the
// oldest goes. A step that fails stops the rest, so `file` moves only into a free name.
bool MoveAside(const fs::path& file, std::string& why) {
    std::error_code ec;
    const std::string oldest = BadCopy(file, kBadSaveCopies - 1);
    fs::remove(oldest, ec);
    if (ec) {
        why = "cannot drop " + oldest + ": " + ec.message();
        return false;
    }
    for (int generation = kBadSaveCopies - 2; generation >= 0; --generation) {
        const std::string from = BadCopy(file, generation);
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, BadCopy(file, generation + 1), ec);
        if (ec) {
            why = "cannot move " + from + " on: " + ec.message();
            return false;
        }
    }
    fs::rename(file, BadCopy(file, 0), ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    return true;
}

void Keep(const fs::path& file, const std::string& why) {
    KeptFiles().insert(KeyOf(file));
    eng::LogError("UIBase: save file " + file.string() + " " + why +
                  "; it is left as it is, and this run plays a new record that is not saved");
}

}  // namespace

bool SavePlayerData(const fs::path& folder, const PlayerData& data) {
    return SavePlayerDataFile(folder / kSaveFileName, data);
}

bool SavePlayerDataFile(const fs::path& file, const PlayerData& data) {
    if (KeptFiles().contains(KeyOf(file))) return false;
    std::vector<uint8_t> bytes = EncodePlayerData(data);
    std::string error;
    if (!eng::Files::WriteAtomic(file.string(), bytes, &error)) {
        eng::LogError("UIBase: save failed, previous save file kept: " + error);
        return false;
    }
    return true;
}

bool SaveFileKept(const fs::path& file) { return KeptFiles().contains(KeyOf(file)); }

std::optional<PlayerData> LoadPlayerData(const fs::path& folder) { return LoadPlayerDataFile(folder / kSaveFileName); }

std::optional<PlayerData> LoadPlayerDataFile(const fs::path& file) {
    KeptFiles().erase(KeyOf(file));
    eng::Files::ReadResult read = eng::Files::ReadRegular(file.string(), nrbf::Limits{}.maxBytes);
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
    eng::LogWarning("UIBase: save file " + file.string() + " cannot be read (" + why + "); moved aside to " +
                    BadCopy(file, 0) + ", starting a new record");
    return std::nullopt;
}
