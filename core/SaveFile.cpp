#include "core/SaveFile.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/files/files.h"
#include "platform/nrbf/file_io.h"
#include "platform/nrbf/reader.h"

bool SavePlayerData(const std::string& folder, const PlayerData& data) {
    return SavePlayerDataFile(folder + "/" + std::string(kSaveFileName), data);
}

bool SavePlayerDataFile(const std::string& file, const PlayerData& data) {
    std::vector<uint8_t> bytes = EncodePlayerData(data);
    std::string error;
    if (!nrbf::WriteFileAtomically(file, bytes, error)) {
        eng::LogError("UIBase: save failed, previous save file kept: " + error);
        return false;
    }
    return true;
}

std::optional<PlayerData> LoadPlayerData(const std::string& folder) {
    return LoadPlayerDataFile(folder + "/" + std::string(kSaveFileName));
}

std::optional<PlayerData> LoadPlayerDataFile(const std::string& file) {
    nrbf::ReadFileResult read = nrbf::ReadWholeFile(file, nrbf::Limits{}.maxBytes);
    if (read.status == nrbf::ReadFileResult::Status::Missing) return std::nullopt;
    std::string why = read.error;
    if (read.status == nrbf::ReadFileResult::Status::Ok) {
        std::optional<PlayerData> record = DecodePlayerData(read.bytes, &why);
        if (record) return record;
    }
    const std::string aside = file + ".bad";
    if (!eng::Files::Move(file, aside)) {
        eng::LogError("UIBase: save file " + file + " cannot be read (" + why +
                      ") nor moved aside; starting a new record");
    } else {
        eng::LogWarning("UIBase: save file " + file + " cannot be read (" + why + "); moved aside to " + aside +
                        ", starting a new record");
    }
    return std::nullopt;
}
