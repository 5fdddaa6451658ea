#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/engine/log.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Reason(int error) { return error == ENODEV ? "not a regular file" : std::strerror(error); }

void LogFailure(std::string_view what, const std::string& path, int error) {
    LogError("Files: cannot " + std::string(what) + " " + path + ": " + Reason(error));
}

// Writes all of `data` to `fd`, riding out short writes and signals.
bool WriteAll(int fd, std::span<const std::uint8_t> data) {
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

constexpr std::string_view kTempSuffix = ".tmp";

std::shared_ptr<const Files::FaultHook>& FaultHookSlot() {
    static std::shared_ptr<const Files::FaultHook> hook;
    return hook;
}

Files::Fault FaultFor(Files::Op op, const std::string& path) {
    std::shared_ptr<const Files::FaultHook> hook = std::atomic_load(&FaultHookSlot());
    return hook ? (*hook)(op, path) : Files::Fault{};
}

// Opens a regular file without ever blocking: -1 with errno set, ENODEV for anything that
// is not a regular file.
int OpenRegular(const std::string& path, int flags) {
    if (Files::Fault f = FaultFor(Files::Op::Open, path); f.error) {
        errno = f.error;
        return -1;
    }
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

bool WriteWithFlags(const std::string& path, std::span<const std::uint8_t> data, int flags, std::string_view what) {
    int fd = OpenRegular(path, flags | O_WRONLY | O_CREAT);
    if (fd < 0) {
        LogFailure(what, path, errno);
        return false;
    }
    bool ok = WriteAll(fd, data);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) LogFailure(what, path, error);
    return ok;
}

// The same file as the one `fd` holds still sits at `path`.
bool StillAt(int fd, const std::string& path) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The temporary file of an atomic write, opened, locked against other writers and empty.
// A writer that got the lock just after an earlier one renamed the file away would
// otherwise write into the target itself: the lock only counts while the file is still
// the temporary one.
int OpenTemporary(const std::string& temp) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = OpenRegular(temp, O_WRONLY | O_CREAT | O_NOFOLLOW);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (!StillAt(fd, temp)) {
            ::close(fd);
            continue;
        }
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

bool IsHex(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

int RemoveTemporariesIn(const fs::path& folder, int depth) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (const fs::directory_entry& entry : it) {
        const fs::file_status st = entry.symlink_status(ec);
        if (ec) continue;
        const std::string path = entry.path().string();
        if (fs::is_directory(st)) {
            if (depth > 0) removed += RemoveTemporariesIn(entry.path(), depth - 1);
            continue;
        }
        if (!fs::is_regular_file(st) || !Files::IsTemporary(entry.path().filename().string())) continue;
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A writer still at work (another copy of the game on this folder) keeps its file.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillAt(fd, path)) {
            if (::unlink(path.c_str()) == 0) {
                ++removed;
                Log("Files: removed " + path + ", left by a write that did not finish");
            } else {
                LogFailure("delete", path, errno);
            }
        }
        ::close(fd);
    }
    return removed;
}


// One background thread, started on the first write asked for and kept: photos come one
// every few seconds at most.
class LaterWrites {
public:
    static LaterWrites& Get() {
        static LaterWrites writes;
        return writes;
    }
    ~LaterWrites() {
        Wait();
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    std::shared_future<bool> Add(std::string path, std::function<std::vector<std::uint8_t>()> make) {
        Job job{std::move(path), std::move(make), {}};
        std::shared_future<bool> done = job.result.get_future().share();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
        return done;
    }

    bool Pending(const std::string* path) {
        std::lock_guard lock(mutex_);
        if (!path) return busy_ || !queue_.empty();
        if (busy_ && current_ == *path) return true;
        return std::any_of(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == *path; });
    }

    // Waits for everything asked so far (for one path: until none of its writes is left).
    void Wait(const std::string* path = nullptr) {
        std::unique_lock lock(mutex_);
        if (std::this_thread::get_id() == thread_.get_id()) return;
        idle_.wait(lock, [&] {
            if (!path) return !busy_ && queue_.empty();
            return !(busy_ && current_ == *path) &&
                   std::none_of(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == *path; });
        });
    }

private:
    struct Job {
        std::string path;
        std::function<std::vector<std::uint8_t>()> make;
        std::promise<bool> result;
    };

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            current_ = job.path;
            lock.unlock();
            bool written = false;
            std::vector<std::uint8_t> bytes = job.make ? job.make() : std::vector<std::uint8_t>{};
            if (!bytes.empty()) written = Files::WriteAtomic(job.path, bytes);
            job.make = nullptr;  // frees what it captured (pixels) before the next job
            job.result.set_value(written);
            lock.lock();
            busy_ = false;
            current_.clear();
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::string current_;
    bool busy_ = false, stop_ = false;
    std::thread thread_;
};

}  // namespace

std::shared_future<bool> Files::WriteAtomicLater(const std::string& path,
                                                 std::function<std::vector<std::uint8_t>()> make) {
    return LaterWrites::Get().Add(path, std::move(make));
}

bool Files::WritePending(const std::string& path) { return LaterWrites::Get().Pending(&path); }

bool Files::WritesPending() { return LaterWrites::Get().Pending(nullptr); }

void Files::WaitForWrites() { LaterWrites::Get().Wait(); }

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const std::string& path) {
    ReadResult read = ReadRegular(path, std::numeric_limits<std::uint64_t>::max());
    if (read.status == ReadResult::Status::Ok) return std::move(read.bytes);
    if (read.status != ReadResult::Status::Missing) LogError("Files: cannot read " + read.error);
    return std::nullopt;
}

Files::ReadResult Files::ReadRegular(const std::string& path, std::uint64_t maxBytes) {
    LaterWrites::Get().Wait(&path);
    ReadResult r;
    auto fail = [&](std::string why) {
        r.error = path + ": " + std::move(why);
        r.bytes.clear();
        return std::move(r);
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            r.status = ReadResult::Status::Missing;
            return r;
        }
        return fail(std::strerror(errno));
    }
    // Checked before opening: opening a FIFO for reading waits for a writer.
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0) return fail(Reason(errno));
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(std::strerror(error));
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        r.status = ReadResult::Status::TooLarge;
        return fail(std::to_string(st.st_size) + " bytes, over the limit of " + std::to_string(maxBytes));
    }
    r.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    int error = 0;
    while (done < r.bytes.size()) {
        const Fault fault = FaultFor(Op::Read, path);
        if (fault.error) {
            error = fault.error;
            break;
        }
        if (fault.shortRead) break;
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
            r.status = ReadResult::Status::TooLarge;
            return fail("grew over the limit of " + std::to_string(maxBytes) + " bytes while read");
        }
        r.bytes.insert(r.bytes.end(), more, more + n);
        done = r.bytes.size();
    }
    ::close(fd);
    if (error) return fail(std::strerror(error));
    if (done != r.bytes.size())
        return fail("short read: " + std::to_string(done) + " of " + std::to_string(r.bytes.size()) + " bytes");
    r.status = ReadResult::Status::Ok;
    return r;
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::WriteAtomic(const std::string& path, std::span<const std::uint8_t> data, std::string* why) {
    const std::string temp = TemporaryOf(path);
    auto failed = [&](int error) {
        if (why)
            *why = "cannot write " + path + ": " + Reason(error);
        else
            LogFailure("write", path, error);
        return false;
    };
    int fd = OpenTemporary(temp);
    if (fd < 0) return failed(errno);
    bool ok = WriteAll(fd, data);
    int error = errno;
    if (ok) {
        if (const Fault fault = FaultFor(Op::Sync, temp); fault.error) {
            ok = false;
            error = fault.error;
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
    if (!ok) ::unlink(temp.c_str());
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) return failed(error);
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

bool Files::Append(const std::string& path, std::string_view text) { return Append(path, AsBytes(text)); }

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
    LaterWrites::Get().Wait(&path);
    std::error_code ec;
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
    std::sort(names.begin(), names.end());
    return names;
}

std::string Files::TemporaryOf(const std::string& path) { return path + std::string(kTempSuffix); }

bool Files::IsTemporary(std::string_view name) {
    if (name.size() > kTempSuffix.size() && name.ends_with(kTempSuffix)) return true;
    // Older versions named theirs "<name>.tmp-" and twelve hex digits.
    const std::size_t at = name.rfind(".tmp-");
    return at != std::string_view::npos && at > 0 && name.size() - at == 17 && IsHex(name.substr(at + 5));
}

int Files::RemoveTemporaries(const std::string& folder, int depth) { return RemoveTemporariesIn(folder, depth); }

void Files::SetFaultHook(FaultHook hook) {
    std::shared_ptr<const FaultHook> next = hook ? std::make_shared<const FaultHook>(std::move(hook)) : nullptr;
    std::atomic_store(&FaultHookSlot(), std::move(next));
}

std::optional<std::string> Files::EntryIn(const std::string& folder, std::string_view stored) {
    if (stored.find('\0') != std::string_view::npos) return std::nullopt;
    std::string slashed(stored);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // "x/5.png/.." resolves to the folder x, not to 5.png: the name is taken after resolving.
    const fs::path name = fs::path(slashed).lexically_normal().filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    std::string joined = folder;
    while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    return joined + "/" + name.string();
}

std::optional<std::string> Files::UnderBase(const std::string& base, std::string_view relative) {
    auto refuse = [&](std::string_view why) -> std::optional<std::string> {
        LogWarning("Files: refused the name \"" + std::string(relative) + "\" under " + base + ": " + std::string(why));
        return std::nullopt;
    };
    if (relative.empty()) return refuse("empty");
    if (relative.find('\0') != std::string_view::npos) return refuse("NUL byte");
    fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name()) return refuse("absolute");
    fs::path normal = rel.lexically_normal();
    if (normal.empty() || normal == ".") return refuse("names the base itself");
    if (*normal.begin() == "..") return refuse("leaves the base");
    std::string joined = base;
    while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    return joined + "/" + normal.string();
}

}  // namespace eng
