/*
 * Moves a PlayerData between memory and disk by pairing the encoder and decoder with two file
 * helpers. The folder overloads append kSaveFileName and hand over to the file overloads, which do
 * the work. Loading ends in one of three ways: a record, nothing because no file exists, or
 * nothing after an unreadable file has been renamed.
 */
#include "core/SaveFile.h"

#include <string>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/nrbf/file_io.h"
#include "platform/nrbf/reader.h"

bool SavePlayerData(const std::filesystem::path& folder, const PlayerData& data) {
    return SavePlayerDataFile(folder / kSaveFileName, data);
}

bool SavePlayerDataFile(const std::filesystem::path& file, const PlayerData& data) {
    std::vector<uint8_t> bytes = EncodePlayerData(data);
    std::string error;
    if (!nrbf::WriteFileAtomically(file, bytes, error)) {
        eng::LogError("UIBase: save failed, previous save file kept: " + error);
        return false;
    }
    return true;
}

std::optional<PlayerData> LoadPlayerData(const std::filesystem::path& folder) {
    return LoadPlayerDataFile(folder / kSaveFileName);
}

std::optional<PlayerData> LoadPlayerDataFile(const std::filesystem::path& file) {
    nrbf::ReadFileResult read = nrbf::ReadWholeFile(file, nrbf::Limits{}.maxBytes);
    if (read.status == nrbf::ReadFileResult::Status::Missing) return std::nullopt;
    // Holds the read error at first; DecodePlayerData gets to replace it only after a successful
    // read, so the log names the step that failed.
    std::string why = read.error;
    if (read.status == nrbf::ReadFileResult::Status::Ok) {
        std::optional<PlayerData> record = DecodePlayerData(read.bytes, &why);
        if (record) return record;
    }
    std::filesystem::path aside = file;
    aside += ".bad";
    std::error_code ec;
    // The error_code overload reports failure without throwing, so loading still returns normally.
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        eng::LogError("UIBase: save file " + file.string() + " cannot be read (" + why + ") nor moved aside (" +
                      ec.message() + "); starting a new record");
    } else {
        eng::LogWarning("UIBase: save file " + file.string() + " cannot be read (" + why + "); moved aside to " +
                        aside.string() + ", starting a new record");
    }
    return std::nullopt;
}
