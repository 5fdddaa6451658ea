#include "platform/engine/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace eng {

std::string FileErrorText(int error) { return error == ENODEV ? "not a regular file" : std::strerror(error); }

int OpenRegularFile(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ENODEV;
        return -1;
    }
    return fd;
}

RegularRead ReadRegularFile(const std::string& path, std::uint64_t maxBytes, const ReadFaultHook& fault) {
    RegularRead r;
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
    fs::path normal = rel.lexically_normal();
    if (normal.empty() || normal == ".") return refuse("names the base itself");
    if (*normal.begin() == "..") return refuse("leaves the base");
    if (base.empty()) return normal.string();  // under the working folder
    std::string joined = base;
    while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    return joined + "/" + normal.string();
}

}  // namespace eng
