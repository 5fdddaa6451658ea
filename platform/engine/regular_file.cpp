/*
 * Reads and replaces whole files through POSIX calls and reports failures as errno values or texts
 * instead of logging them. Reading checks the path, opens it through OpenRegularFile, checks the
 * descriptor and then reads to the end under a byte limit. Writing fills a locked temporary file
 * beside the target, flushes it and renames it into place. JoinUnder is separate: it works on path
 * text without touching the disk.
 */
#include "platform/engine/regular_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace eng {

std::string FileErrorText(int error) { return error == ENODEV ? "not a regular file" : std::strerror(error); }

int OpenRegularFile(const std::string& path, int flags) {
    // O_NONBLOCK keeps the open itself from waiting if the path names a FIFO. The mode 0644
    // matters when the flags include O_CREAT.
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    // Tested on the descriptor, since the path may have come to name something else after an
    // earlier stat.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ENODEV;
        return -1;
    }
    return fd;
}

RegularRead ReadRegularFile(const std::string& path, std::uint64_t maxBytes, const ReadFaultHook& fault) {
    RegularRead r;
    // Leaves the status alone: it starts as Unreadable, and the size checks set TooLarge before
    // calling this. Partly read bytes are dropped, so a failed result carries none.
    auto fail = [&](std::string why) {
        r.error = path + ": " + std::move(why);
        r.bytes.clear();
        return std::move(r);
    };
    auto faultAt = [&](bool opening) { return fault ? fault(opening) : ReadFault{}; };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            r.status = RegularRead::Status::Missing;
            return r;
        }
        return fail(std::strerror(errno));
    }
    // Checked before opening: opening a FIFO for reading waits for a writer.
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (const ReadFault f = faultAt(true); f.error) return fail(FileErrorText(f.error));
    int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return fail(FileErrorText(errno));
    if (::fstat(fd, &st) != 0) {
        // Saved first because close may change errno.
        const int error = errno;
        ::close(fd);
        return fail(std::strerror(error));
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        r.status = RegularRead::Status::TooLarge;
        return fail(std::to_string(st.st_size) + " bytes, over the limit of " + std::to_string(maxBytes));
    }
    r.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    int error = 0;
    while (done < r.bytes.size()) {
        const ReadFault f = faultAt(false);
        if (f.error) {
            error = f.error;
            break;
        }
        // Leaves `done` below the expected size, which ends in the "short read" failure further
        // down.
        if (f.shortRead) break;
        ssize_t n = ::read(fd, r.bytes.data() + done, r.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // A file that grew since fstat is read to its end too: the whole file or nothing.
    while (!error && done == r.bytes.size()) {
        std::uint8_t more[4096];
        ssize_t n = ::read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            r.status = RegularRead::Status::TooLarge;
            return fail("grew over the limit of " + std::to_string(maxBytes) + " bytes while read");
        }
        r.bytes.insert(r.bytes.end(), more, more + n);
        // Keeps the loop going and the final size check true. With 10 bytes from fstat and 5
        // appended since, `done` goes 10, 15, and the next read returns 0 and ends the loop.
        done = r.bytes.size();
    }
    ::close(fd);
    if (error) return fail(std::strerror(error));
    if (done != r.bytes.size())
        return fail("short read: " + std::to_string(done) + " of " + std::to_string(r.bytes.size()) + " bytes");
    r.status = RegularRead::Status::Ok;
    return r;
}

std::optional<std::string> JoinUnder(const std::string& base, std::string_view relative, std::string& why) {
    namespace fs = std::filesystem;
    auto refuse = [&](const char* reason) -> std::optional<std::string> {
        why = reason;
        return std::nullopt;
    };
    if (relative.empty()) return refuse("empty");
    if (relative.find('\0') != std::string_view::npos) return refuse("NUL byte");
    fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name()) return refuse("absolute");
    // Resolving the dots first makes the later checks simple: "a/../b" becomes "b" and passes,
    // "a/.." becomes "." and is refused, and "a/../../b" becomes "../b", whose first component
    // gives it away.
    fs::path normal = rel.lexically_normal();
    if (normal.empty() || normal == ".") return refuse("names the base itself");
    if (*normal.begin() == "..") return refuse("leaves the base");
    if (base.empty()) return normal.string();  // under the working folder
    std::string joined = base;
    while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    return joined + "/" + normal.string();
}

bool WriteAllTo(int fd, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SameFileAt(int fd, const std::string& path) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

std::string TemporaryFileOf(const std::string& path) { return path + ".tmp"; }

namespace {

// The temporary file of an atomic write, opened, locked against other writers and empty.
// A writer that got the lock just after an earlier one renamed the file away would
// otherwise write into the target itself: the lock only counts while the file is still
// the temporary one.
int OpenTemporary(const std::string& temp, const WriteFaultHook& fault) {
    // A retry happens when the locked file is no longer the one at the temporary path; after three
    // such rounds the write gives up with EBUSY.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (const int error = fault ? fault(false) : 0) {
            errno = error;
            return -1;
        }
        int fd = OpenRegularFile(temp, O_WRONLY | O_CREAT | O_NOFOLLOW);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // A lock held elsewhere is reported as EBUSY; other flock errors pass through.
            const int error = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (!SameFileAt(fd, temp)) {
            ::close(fd);
            continue;
        }
        // Emptied after the lock is held. Opening with O_TRUNC would wipe a file that another
        // writer is still filling.
        if (::ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        return fd;
    }
    errno = EBUSY;
    return -1;
}

}  // namespace

int WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data, const WriteFaultHook& fault) {
    const std::string temp = TemporaryFileOf(path);
    int fd = OpenTemporary(temp, fault);
    if (fd < 0) return errno;
    bool ok = WriteAllTo(fd, data);
    // Taken before further calls can change errno. It has meaning only if the write failed; later
    // failing steps overwrite it.
    int error = errno;
    if (ok) {
        if (const int injected = fault ? fault(true) : 0) {
            ok = false;
            error = injected;
        } else if (::fsync(fd) != 0) {
            ok = false;
            error = errno;
        }
    }
    // Renamed while still locked, so no second writer can slip into the file in between.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    // Done before the close releases the lock, so the file removed is not one that a next writer
    // has since taken over.
    if (!ok) ::unlink(temp.c_str());
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // Zero means success to the caller, so a failure without an errno becomes EIO.
    if (!ok) return error ? error : EIO;
    // The rename itself lasts only once the folder's entry is on disk.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or flushed doesn't fail the write: the new file is already in
    // place under its name.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

}  // namespace eng
