#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// Whole-file reads and crash-safe whole-file writes for the save file.
namespace nrbf {

// Writes bytes to "<path>.tmp" in the same folder, flushes it to the disk and renames
// it over path, so a reader sees either the old file or the new one, never a part.
// - On any failure the old file is left byte for byte, the temporary file is removed,
//   error says what failed and the result is false.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error);

struct ReadFileResult {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Failed;
    std::vector<std::uint8_t> bytes;
    std::string error;  // Failed: why (unreadable, not a regular file, over maxBytes)
};

// Reads the whole file. A file larger than maxBytes is not read (Failed).
ReadFileResult ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace nrbf
