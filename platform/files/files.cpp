/*
 * Reads, writes, lists and deletes files, and runs deferred writes on one background thread. Plain
 * writes and appends share one open-write-close helper, while deferred writes queue in a single
 * LaterWrites object whose thread calls the same WriteAtomic as direct callers. Reads and deletes
 * first wait for queued writes to the same path, so they act on the outcome of a write asked for
 * earlier. A replaceable fault hook can make opening, reading or syncing report an error, and the
 * normal failure paths then run.
 */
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
#include "platform/engine/regular_file.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

// The span points into the text without copying, so the text must outlive it.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Reason(int error) { return FileErrorText(error); }

void LogFailure(std::string_view what, const std::string& path, int error) {
    LogError("Files: cannot " + std::string(what) + " " + path + ": " + Reason(error));
}

std::shared_ptr<const Files::FaultHook>& FaultHookSlot() {
    static std::shared_ptr<const Files::FaultHook> hook;
    return hook;
}

Files::Fault FaultFor(Files::Op op, const std::string& path) {
    // The local copy keeps the hook alive through the call, even if SetFaultHook replaces it
    // meanwhile on another thread.
    std::shared_ptr<const Files::FaultHook> hook = std::atomic_load(&FaultHookSlot());
    return hook ? (*hook)(op, path) : Files::Fault{};
}

// OpenRegularFile behind the test seam.
int OpenRegular(const std::string& path, int flags) {
    // Sets errno as a real failed open would, so callers report both kinds of failure the same
    // way.
    if (Files::Fault f = FaultFor(Files::Op::Open, path); f.error) {
        errno = f.error;
        return -1;
    }
    return OpenRegularFile(path, flags);
}

// The caller's flag decides what happens to old contents: O_TRUNC drops them, O_APPEND adds after
// them. The target itself is written, so a failure midway can leave part of the data there.
bool WriteWithFlags(const std::string& path, std::span<const std::uint8_t> data, int flags, std::string_view what) {
    int fd = OpenRegular(path, flags | O_WRONLY | O_CREAT);
    if (fd < 0) {
        LogFailure(what, path, errno);
        return false;
    }
    bool ok = WriteAllTo(fd, data);
    // Saved at once, because close may overwrite errno.
    int error = errno;
    // Close can report a write error that surfaced late. It counts only when the write had
    // succeeded, so the first error is the one logged.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) LogFailure(what, path, error);
    return ok;
}

bool IsHex(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Depth 0 covers this folder alone, 1 its direct subfolders too. A folder that cannot be opened
// adds 0 to the count.
int RemoveTemporariesIn(const fs::path& folder, int depth) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (const fs::directory_entry& entry : it) {
        // Does not follow links, so a link to a folder is not entered and a link named like a
        // temporary is not deleted.
        const fs::file_status st = entry.symlink_status(ec);
        if (ec) continue;
        const std::string path = entry.path().string();
        if (fs::is_directory(st)) {
            if (depth > 0) removed += RemoveTemporariesIn(entry.path(), depth - 1);
            continue;
        }
        if (!fs::is_regular_file(st) || !Files::IsTemporary(entry.path().filename().string())) continue;
        // The entry may have changed since the check above: O_NONBLOCK avoids hanging on a pipe,
        // O_NOFOLLOW refuses a link.
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A writer still at work (another copy of the game on this folder) keeps its file.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFileAt(fd, path)) {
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
        // Lets queued writes finish before the thread is told to stop, so a normal exit does not
        // drop them.
        Wait();
        {
            // Changed under the mutex: otherwise Run could test its condition just before the
            // change, miss the wake-up and sleep on, and the join would never return.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    std::shared_future<bool> Add(std::string path, std::function<std::vector<std::uint8_t>()> make) {
        Job job{std::move(path), std::move(make), {}};
        // Taken before the job is moved into the queue, since the worker may complete it at any
        // moment after that.
        std::shared_future<bool> done = job.result.get_future().share();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
            // Started under the lock, so two simultaneous first calls cannot both start a thread.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
        return done;
    }

    bool Pending(const std::string* path) {
        std::lock_guard lock(mutex_);
        // A null path asks about all writes. The job being written has already left the queue, so
        // busy_ must be checked as well.
        if (!path) return busy_ || !queue_.empty();
        if (busy_ && current_ == *path) return true;
        return std::any_of(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == *path; });
    }

    // Waits for everything asked so far (for one path: until none of its writes is left).
    void Wait(const std::string* path = nullptr) {
        std::unique_lock lock(mutex_);
        // A make function runs on the worker and may itself read a file through Files; waiting
        // there for its own job would never end.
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
            // Woken with an empty queue only when stopping, so jobs still queued are written
            // before the thread ends.
            if (queue_.empty()) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            // Set before unlocking, so Pending and Wait find the job at every moment, either in
            // the queue or here.
            current_ = job.path;
            // Making the bytes and writing them can be slow; without the lock, Add and Pending
            // need not wait for that.
            lock.unlock();
            bool written = false;
            std::vector<std::uint8_t> bytes = job.make ? job.make() : std::vector<std::uint8_t>{};
            // Empty bytes mean there is nothing to write: the file on disk stays as it was and the
            // future yields false.
            if (!bytes.empty()) written = Files::WriteAtomic(job.path, bytes);
            job.make = nullptr;  // frees what it captured (pixels) before the next job
            // Comes before busy_ is cleared, so WritePending may still say true for a moment after
            // the future is ready.
            job.result.set_value(written);
            lock.lock();
            busy_ = false;
            current_.clear();
            // Waiters may be watching different paths, so all are woken to test their own
            // condition.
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

// The make function runs later on the background thread, so whatever it refers to must stay valid
// until the future is ready.
std::shared_future<bool> Files::WriteAtomicLater(const std::string& path,
                                                 std::function<std::vector<std::uint8_t>()> make) {
    return LaterWrites::Get().Add(path, std::move(make));
}

bool Files::WritePending(const std::string& path) { return LaterWrites::Get().Pending(&path); }

bool Files::WritesPending() { return LaterWrites::Get().Pending(nullptr); }

void Files::WaitForWrites() { LaterWrites::Get().Wait(); }

// Sets no practical size limit. A missing file gives nullopt silently; other failures are logged
// too.
std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const std::string& path) {
    ReadResult read = ReadRegular(path, std::numeric_limits<std::uint64_t>::max());
    if (read.status == ReadResult::Status::Ok) return std::move(read.bytes);
    if (read.status != ReadResult::Status::Missing) LogError("Files: cannot read " + read.error);
    return std::nullopt;
}

Files::ReadResult Files::ReadRegular(const std::string& path, std::uint64_t maxBytes) {
    LaterWrites::Get().Wait(&path);
    return ReadRegularFile(path, maxBytes, [&path](bool opening) {
        const Fault f = FaultFor(opening ? Op::Open : Op::Read, path);
        return ReadFault{f.error, f.shortRead};
    });
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// With why given, a failure is described there and not logged here; without it, the failure is
// logged.
bool Files::WriteAtomic(const std::string& path, std::span<const std::uint8_t> data, std::string* why) {
    const int error = WriteFileAtomic(path, data, [&path](bool syncing) {
        // The hook is given the temporary's name, so a test that matches paths must expect that
        // and not the final name.
        return FaultFor(syncing ? Op::Sync : Op::Open, TemporaryOf(path)).error;
    });
    if (!error) return true;
    if (why)
        *why = "cannot write " + path + ": " + Reason(error);
    else
        LogFailure("write", path, error);
    return false;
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

// Looks at the disk as it is now, without waiting for queued writes. An error while looking counts
// as false.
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

bool Files::Delete(const std::string& path, std::string* why) {
    // A queued write finishing after the removal would bring the file back.
    LaterWrites::Get().Wait(&path);
    std::error_code ec;
    fs::remove(path, ec);
    // Removing a path that does not exist sets no error, so it counts as success.
    if (ec) {
        if (why)
            *why = "cannot delete " + path + ": " + Reason(ec.value());
        else
            LogFailure("delete", path, ec.value());
        return false;
    }
    return true;
}

bool Files::Move(const std::string& from, const std::string& to, std::string* why) {
    // On one file system rename replaces an existing target file in a single step; it fails
    // between different file systems.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        if (why)
            *why = "cannot move " + from + " to " + to + ": " + Reason(errno);
        else
            LogFailure("move " + from + " to", to, errno);
        return false;
    }
    return true;
}

bool Files::MakeFolders(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Judged by the outcome, so a folder that already existed, or that another process made
    // meanwhile, counts as success.
    if (fs::is_directory(path, ec)) return true;
    LogError("Files: cannot make folder " + path);
    return false;
}

// An empty folder gives an empty list, one that cannot be opened nullopt. Names are sorted because
// directory order is unspecified.
std::optional<std::vector<std::string>> Files::List(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : it) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Files::TemporaryOf(const std::string& path) { return TemporaryFileOf(path); }

bool Files::IsTemporary(std::string_view name) {
    constexpr std::string_view kTempSuffix = ".tmp";
    if (name.size() > kTempSuffix.size() && name.ends_with(kTempSuffix)) return true;
    // Older versions named theirs "<name>.tmp-" and twelve hex digits.
    const std::size_t at = name.rfind(".tmp-");
    // 17 is the 5 characters of ".tmp-" plus 12 digits: "x.tmp-0123456789ab" has 18 characters
    // with the mark at 1, leaving 17, and the digits start at 6.
    return at != std::string_view::npos && at > 0 && name.size() - at == 17 && IsHex(name.substr(at + 5));
}

int Files::RemoveTemporaries(const std::string& folder, int depth) { return RemoveTemporariesIn(folder, depth); }

void Files::SetFaultHook(FaultHook hook) {
    // An empty function is stored as null, which FaultFor takes as no fault; calling it would
    // throw.
    std::shared_ptr<const FaultHook> next = hook ? std::make_shared<const FaultHook>(std::move(hook)) : nullptr;
    std::atomic_store(&FaultHookSlot(), std::move(next));
}

// Keeps only the last name of a stored path and puts it in the folder: "C:\photos\5.png" with
// "/data/" gives "/data/5.png".
std::optional<std::string> Files::EntryIn(const std::string& folder, std::string_view stored) {
    // System calls end a path at the first NUL, so they would see a shorter name than the one
    // checked here.
    if (stored.find('\0') != std::string_view::npos) return std::nullopt;
    std::string slashed(stored);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // "x/5.png/.." resolves to the folder x, not to 5.png: the name is taken after resolving.
    const fs::path name = fs::path(slashed).lexically_normal().filename();
    // Inputs such as "", "x/" and ".." leave no entry name, and joining them would point at a
    // folder.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    std::string joined = folder;
    while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    return joined + "/" + name.string();
}

// Unlike EntryIn, hands the whole relative path to JoinUnder; a refusal gives nullopt and a
// warning with the reason.
std::optional<std::string> Files::UnderBase(const std::string& base, std::string_view relative) {
    std::string why;
    std::optional<std::string> joined = JoinUnder(base, relative, why);
    if (!joined) LogWarning("Files: refused the name \"" + std::string(relative) + "\" under " + base + ": " + why);
    return joined;
}

}  // namespace eng
