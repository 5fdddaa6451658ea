#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/regular_file.h"

namespace eng {

// Whole-file access for saves, photos, caches and downloads. Paths are plain file-system
// paths; callers build them from the data folder (platform/device) themselves.
// - Every call reports failure as a value and logs one line naming the path; none throws.
// - Main thread or any one thread per file: nothing here locks but the writes asked for
//   later, which one background thread makes.
class Files final {
public:
    Files() = delete;

    // [Reading] nullopt when the file is missing or unreadable (missing is not logged:
    // callers ask for optional files all the time).
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);
    static std::optional<std::string> ReadText(const std::string& path);

    // For a file whose absence, damage and unreadability call for different answers (the
    // save file). Logs nothing: `error` says why. Anything but a regular file is refused
    // before it is opened, and the open never blocks (a FIFO of that name cannot stall it).
    using ReadResult = RegularRead;
    static ReadResult ReadRegular(const std::string& path, std::uint64_t maxBytes);

    // [Writing]
    // - WriteAtomic writes TemporaryOf(path), flushes it to disk and renames it over
    //   `path`: readers see the old content or the new, never a part, and a crash leaves
    //   the old file (and at most that one temporary file; see RemoveTemporaries). A
    //   temporary file another writer holds fails the write rather than sharing it. With
    //   `why`, a failure is told there instead of logged.
    // - Write replaces the content in place; Append adds to the end (creating the file).
    // The folder must exist; see MakeFolders.
    static bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> data, std::string* why = nullptr);
    static bool WriteAtomic(const std::string& path, std::string_view text);
    static bool Write(const std::string& path, std::span<const std::uint8_t> data);
    static bool Write(const std::string& path, std::string_view text);
    static bool Append(const std::string& path, std::span<const std::uint8_t> data);
    static bool Append(const std::string& path, std::string_view text);
    // [Writing later] Big files the player must not wait for (photos): `make` runs on a
    // background thread, then its bytes are written as WriteAtomic writes them (empty bytes:
    // nothing is written, `make` has logged why). Writes run one at a time in the order
    // asked, so the last write asked for a path is the one that stays. The future answers
    // whether the file was written.
    // - Reads and Delete of a path with a write pending wait for it first, so
    //   a read right after the ask sees the new file whole.
    // - WaitForWrites returns once every write asked for is done; call it before the process
    //   ends or before the test looks at the files.
    static std::shared_future<bool> WriteAtomicLater(const std::string& path,
                                                     std::function<std::vector<std::uint8_t>()> make);
    static bool WritePending(const std::string& path);
    static bool WritesPending();
    static void WaitForWrites();

    // [Queries and changes]
    static bool Exists(const std::string& path);  // file or folder
    static bool IsFile(const std::string& path);
    static bool IsFolder(const std::string& path);
    static std::optional<std::uint64_t> Size(const std::string& path);
    // Removes a file or an empty folder; true when it is gone afterwards (so deleting a
    // missing file succeeds).
    // Delete and Move: with `why`, a failure is told there instead of logged.
    static bool Delete(const std::string& path, std::string* why = nullptr);
    // Renames a file, replacing the target; both must be on the same file system.
    static bool Move(const std::string& from, const std::string& to, std::string* why = nullptr);
    // Makes the folder and its missing parents; true when it exists afterwards.
    static bool MakeFolders(const std::string& path);
    // Names (not paths) of the entries of a folder, sorted; nullopt when it is not a folder.
    static std::optional<std::vector<std::string>> List(const std::string& folder);

    // [Temporary files] One fixed name per target: `path` + ".tmp".
    // - IsTemporary: a name WriteAtomic leaves behind when killed mid-write, including the
    //   random ".tmp-" names of older versions; listings of the player's files skip them.
    // - RemoveTemporaries: deletes such regular files in `folder` and in its subfolders down
    //   to `depth` levels (links are not followed), except one a writer still holds; call
    //   it at start-up. Returns how many went.
    static std::string TemporaryOf(const std::string& path);
    static bool IsTemporary(std::string_view name);
    static int RemoveTemporaries(const std::string& folder, int depth = 3);

    // [Names from outside] `base` joined with `relative`, for names that arrive in data
    // (server answers, downloads): nullopt (with a log line) for an empty or absolute name,
    // one with a NUL byte, or one whose ".." steps leave `base`. Checked on the text only:
    // a symbolic link inside `base` is followed.
    static std::optional<std::string> UnderBase(const std::string& base, std::string_view relative);
    // A path stored by an earlier run (perhaps of another data folder, with "/" or "\"),
    // resolved by its file name to the entry of that name in `folder`: nullopt when the
    // path, its components resolved, names no file (it ends in "." or "..", or is empty) or
    // holds a NUL byte. The stored prefix is never trusted nor needed. Logs nothing.
    static std::optional<std::string> EntryIn(const std::string& folder, std::string_view stored);

    // [Test seam] Makes chosen file operations fail or slow down, for tests of the callers'
    // error paths and of kills mid-write. The hook runs before each operation on `path`;
    // it may sleep. An empty hook (the default) removes it. Not for game code.
    enum class Op { Open, Read, Sync };
    struct Fault {
        int error = 0;           // the errno the operation fails with; 0: none
        bool shortRead = false;  // Read: the file ends early
    };
    using FaultHook = std::function<Fault(Op op, const std::string& path)>;
    static void SetFaultHook(FaultHook hook);
};

}  // namespace eng
