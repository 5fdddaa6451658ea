/*
 * Replaces and loads whole files through POSIX descriptors. Writing is a chain of steps on a
 * temporary file in which each step runs only while `ok` holds, and a failure anywhere ends in one
 * shared unlink. Reading checks type and size on the open descriptor before it allocates, then
 * insists on getting exactly that many bytes. Texts that quote errno are built before the next
 * system call can overwrite it.
 */
#include "platform/nrbf/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nrbf {

namespace {

std::string Why(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than it was offered, so the loop goes on from `done`; a call
        // interrupted by a signal is repeated.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Why("cannot create", temp);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    if (!ok) error = Why("cannot write", temp);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = Why("cannot flush", temp);
    }
    // Runs after a failed step too, so the descriptor is not leaked; testing `ok` last keeps the
    // first error text.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = Why("cannot close", temp);
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = Why("cannot replace", path);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; the new file is in place either way.
    std::filesystem::path folder = path.parent_path();
    // A bare name such as "a.bin" has an empty parent path, which open cannot use.
    if (folder.empty()) folder = ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

ReadFileResult ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    ReadFileResult r;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only an absent file becomes Missing; other open errors keep the default Failed.
        if (errno == ENOENT) r.status = ReadFileResult::Status::Missing;
        else r.error = Why("cannot open", path);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.error = path.string() + " is not a regular file";
        ::close(fd);
        return r;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        r.error = path.string() + " is " + std::to_string(st.st_size) + " bytes, over the limit";
        ::close(fd);
        return r;
    }
    r.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < r.bytes.size()) {
        ssize_t n = ::read(fd, r.bytes.data() + done, r.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // 0 here means the file shrank after fstat; the length test below reports it.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != r.bytes.size()) {
        r.error = "short read of " + path.string();
        r.bytes.clear();
        return r;
    }
    r.status = ReadFileResult::Status::Ok;
    return r;
}

}  // namespace nrbf
