/*
 * Reads, writes, renames and lists files through POSIX descriptors and std::filesystem, turning
 * failures into false or nullopt. Text overloads view their characters as bytes and call the byte
 * versions, and ReadText copies what ReadBytes returns into a string. The writers share one loop
 * for partial writes; the plain ones differ only in the open flag, while the atomic one fills a
 * temporary file that a rename puts in place. The random generator behind the temporary names is
 * the one piece of state kept between calls.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/engine/log.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

// The span points into `text` without copying, so the characters must outlive its use.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void LogFailure(std::string_view what, const std::string& path, int error) {
    LogError("Files: cannot " + std::string(what) + " " + path + ": " + std::strerror(error));
}

// Writes all of `data` to `fd`, riding out short writes and signals.
bool WriteAll(int fd, std::span<const std::uint8_t> data) {
    // `done` counts the bytes already accepted: if 10 are given and the first call takes 6, the
    // next starts at offset 6 with 4 left. Empty data succeeds without a write.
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

bool WriteWithFlags(const std::string& path, std::span<const std::uint8_t> data, int flags, std::string_view what) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogFailure(what, path, errno);
        return false;
    }
    bool ok = WriteAll(fd, data);
    // Saved before close, which may overwrite errno. A close error counts only if the writing went
    // well, so the first failure is the one logged.
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) LogFailure(what, path, error);
    return ok;
}

// Staying in the folder of `path` keeps both names on one file system, as rename needs. The suffix
// uses the low 48 bits of the random number, lowest digit first: a value ending in hex 1a3 starts
// it with "3a1".
std::string TempNameBeside(const std::string& path) {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix = ".tmp-";
    std::uint64_t r = random();
    for (int i = 0; i < 12; ++i, r >>= 4) suffix.push_back(kHex[r & 0xf]);
    return path + suffix;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) LogFailure("read", path, errno);
        return std::nullopt;
    }
    // Reading until a count of 0 needs no size beforehand and copes with short reads. An empty
    // file gives an empty vector, not nullopt; an error part way drops what was gathered.
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            LogFailure("read", path, errno);
            ::close(fd);
            return std::nullopt;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return out;
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::WriteAtomic(const std::string& path, std::span<const std::uint8_t> data) {
    const std::string temp = TempNameBeside(path);
    // O_EXCL makes the open fail if the temporary name is taken, instead of overwriting that file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogFailure("write", path, errno);
        return false;
    }
    // The flush must precede the rename, or a crash could leave the new name pointing at content
    // that never reached the disk.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        LogFailure("write", path, error);
        return false;
    }
    // The rename itself lasts only once the folder's entry is on disk.
    std::string folder = fs::path(path).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool Files::WriteAtomic(const std::string& path, std::string_view text) { return WriteAtomic(path, AsBytes(text)); }

bool Files::Write(const std::string& path, std::span<const std::uint8_t> data) {
    return WriteWithFlags(path, data, O_TRUNC, "write");
}

bool Files::Write(const std::string& path, std::string_view text) { return Write(path, AsBytes(text)); }

bool Files::Append(const std::string& path, std::span<const std::uint8_t> data) {
    return WriteWithFlags(path, data, O_APPEND, "append to");
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Files::IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<std::uint64_t> Files::Size(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return size;
}

bool Files::Delete(const std::string& path) {
    std::error_code ec;
    // A missing file leaves `ec` clear and only makes remove return false, so it counts as success
    // here.
    fs::remove(path, ec);
    if (ec) {
        LogFailure("delete", path, ec.value());
        return false;
    }
    return true;
}

bool Files::Move(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        LogFailure("move " + from + " to", to, errno);
        return false;
    }
    return true;
}

bool Files::MakeFolders(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // What exists now decides the result, so a folder that was already there succeeds.
    if (fs::is_directory(path, ec)) return true;
    LogError("Files: cannot make folder " + path);
    return false;
}

std::optional<std::vector<std::string>> Files::List(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : it) names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting by byte value makes it repeatable, with "B" before
    // "a".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> Files::UnderBase(const std::string& base, std::string_view relative) {
    auto refuse = [&](std::string_view why) -> std::optional<std::string> {
        LogWarning("Files: refused the name \"" + std::string(relative) + "\" under " + base + ": " + std::string(why));
        return std::nullopt;
    };
    if (relative.empty()) return refuse("empty");
    // Calls that take a C string would stop at the NUL and use a shorter name than the one
    // checked.
    if (relative.find('\0') != std::string_view::npos) return refuse("NUL byte");
    fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name()) return refuse("absolute");
    // Normalising a relative path leaves ".." steps only at the front, so testing the first part
    // is enough: "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and is refused, and
    // "a/.." becomes ".", the base itself.
    fs::path normal = rel.lexically_normal();
    if (normal.empty() || normal == ".") return refuse("names the base itself");
    if (*normal.begin() == "..") return refuse("leaves the base");
    std::string joined = base;
    while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    return joined + "/" + normal.string();
}

}  // namespace eng
