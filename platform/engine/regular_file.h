#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Reading files that someone else may have put there (assets given with --assets, the data
// folder) without ever blocking: anything but a regular file (a FIFO, a device, a folder) is
// refused before it is opened, and the open itself never waits. Nothing here logs; platform/files
// builds its logged calls on these.
struct RegularRead {
    enum class Status { Ok, Missing, Unreadable, TooLarge };
    Status status = Status::Unreadable;
    std::vector<std::uint8_t> bytes;  // Ok only
    std::string error;                // Unreadable, TooLarge: "<path>: why"
};

// Asked before the open (`opening`) and before each read, for tests of the error paths.
struct ReadFault {
    int error = 0;           // the errno the step fails with; 0: none
    bool shortRead = false;  // a read: the file ends early
};
using ReadFaultHook = std::function<ReadFault(bool opening)>;

// The whole file, or why not; over `maxBytes` (also when it grows while read) is TooLarge.
RegularRead ReadRegularFile(const std::string& path, std::uint64_t maxBytes, const ReadFaultHook& fault = {});

// An open(2) descriptor of a regular file, never blocking: -1 with errno set, ENODEV for
// anything that is not a regular file. `flags` as open(2) takes them.
int OpenRegularFile(const std::string& path, int flags);

// Writes TemporaryFileOf(path), flushes it to disk and renames it over `path`, then flushes
// the folder: readers see the old content or the new, never a part, and a crash leaves the
// old file and at most that temporary file. A temporary file another writer holds (flock)
// fails the write (EBUSY) rather than sharing it. 0, or the errno it failed with.
// `fault` is asked before the open (false) and before the flush (true): an errno, 0: none.
using WriteFaultHook = std::function<int(bool syncing)>;
int WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data, const WriteFaultHook& fault = {});
std::string TemporaryFileOf(const std::string& path);  // `path` + ".tmp"
// All of `data` to `fd`, riding out short writes and signals.
bool WriteAllTo(int fd, std::span<const std::uint8_t> data);
// The same file as the one `fd` holds still sits at `path` (not followed if a link).
bool SameFileAt(int fd, const std::string& path);

// strerror, with "not a regular file" for the ENODEV of OpenRegularFile.
std::string FileErrorText(int error);

// `base` joined with `relative` after resolving its "." and ".." components: nullopt, with
// `why`, for an empty or absolute name, one with a NUL byte, one naming `base` itself, or
// one whose ".." steps leave `base`. Checked on the text only: a symbolic link inside `base`
// is followed. An empty `base` is the working folder.
std::optional<std::string> JoinUnder(const std::string& base, std::string_view relative, std::string& why);

}  // namespace eng
