#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Whole-file access for saves, photos, caches and downloads. Paths are plain file-system
// paths; callers build them from the data folder (platform/device) themselves.
// - Every call reports failure as a value and logs one line naming the path; none throws.
// - Main thread or any one thread per file: nothing here locks.
class Files final {
public:
    Files() = delete;

    // [Reading] nullopt when the file is missing or unreadable (missing is not logged:
    // callers ask for optional files all the time).
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);
    static std::optional<std::string> ReadText(const std::string& path);

    // [Writing]
    // - WriteAtomic writes a temporary file in the same folder, flushes it to disk and
    //   renames it over `path`: readers see the old content or the new, never a part, and
    //   a crash leaves the old file. Use it for anything that must survive (saves, prefs).
    // - Write replaces the content in place; Append adds to the end (creating the file).
    // The folder must exist; see MakeFolders.
    static bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> data);
    static bool WriteAtomic(const std::string& path, std::string_view text);
    static bool Write(const std::string& path, std::span<const std::uint8_t> data);
    static bool Write(const std::string& path, std::string_view text);
    static bool Append(const std::string& path, std::span<const std::uint8_t> data);

    // [Queries and changes]
    static bool Exists(const std::string& path);  // file or folder
    static bool IsFile(const std::string& path);
    static bool IsFolder(const std::string& path);
    static std::optional<std::uint64_t> Size(const std::string& path);
    // Removes a file or an empty folder; true when it is gone afterwards (so deleting a
    // missing file succeeds).
    static bool Delete(const std::string& path);
    // Renames a file, replacing the target; both must be on the same file system.
    static bool Move(const std::string& from, const std::string& to);
    // Makes the folder and its missing parents; true when it exists afterwards.
    static bool MakeFolders(const std::string& path);
    // Names (not paths) of the entries of a folder, sorted; nullopt when it is not a folder.
    static std::optional<std::vector<std::string>> List(const std::string& folder);

    // [Names from outside] `base` joined with `relative`, for names that arrive in data
    // (server answers, downloads): nullopt (with a log line) for an empty or absolute name,
    // one with a NUL byte, or one whose ".." steps leave `base`. Checked on the text only:
    // a symbolic link inside `base` is followed.
    static std::optional<std::string> UnderBase(const std::string& base, std::string_view relative);
};

}  // namespace eng
