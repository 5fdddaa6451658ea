/*
 * Exercises the file layer against a real temporary folder that each test gets afresh and that is
 * removed afterwards. The tests cover plain, atomic and queued writes, reads with a size limit,
 * folder operations, and the mapping of outside names to paths below a base. Atomic writes go
 * through a temporary file beside the target, so many checks list the folder to show that none is
 * left. Captured log lines separate ordinary answers, such as a missing file, from logged
 * failures.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace eng {
namespace {

// Copies the view by its length, so NUL and high bytes survive.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

class FilesTest : public ::testing::Test {
protected:
    FilesTest() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not
        // a literal.
        std::string pattern = std::filesystem::temp_directory_path().string() + "/files_test.XXXXXX";
        dir = mkdtemp(pattern.data());
    }
    ~FilesTest() override { std::filesystem::remove_all(dir); }
    testsupport::LogCapture logs;
    std::string dir;
};

TEST_F(FilesTest, WriteAppendAndReadBackBytes) {
    const std::string path = dir + "/blob.bin";
    // The explicit length 4 keeps the bytes after the NUL; built from the bare literal, the view
    // would end after "a".
    const auto data = Bytes(std::string_view("a\0b\xff", 4));
    ASSERT_TRUE(Files::Write(path, data));
    EXPECT_EQ(Files::ReadBytes(path), data);
    ASSERT_TRUE(Files::Append(path, Bytes("tail")));
    EXPECT_EQ(Files::ReadText(path), std::string("a\0b\xff" "tail", 8));
    ASSERT_TRUE(Files::Write(path, "short"));  // replaces, does not overlay
    EXPECT_EQ(Files::ReadText(path), "short");
    EXPECT_EQ(Files::Size(path), 5u);

    ASSERT_TRUE(Files::Append(dir + "/new.part", Bytes("x")));  // append creates
    EXPECT_EQ(Files::ReadText(dir + "/new.part"), "x");

    EXPECT_EQ(Files::ReadBytes(dir + "/missing"), std::nullopt);
    EXPECT_TRUE(logs.Lines().empty());  // a missing file is an answer, not a fault
}

TEST_F(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    const std::string path = dir + "/Data.txt";
    ASSERT_TRUE(Files::WriteAtomic(path, "first version"));
    ASSERT_TRUE(Files::WriteAtomic(path, "second"));
    EXPECT_EQ(Files::ReadText(path), "second");
    // The temporary file was renamed over the target, so only the target is listed.
    EXPECT_EQ(Files::List(dir), (std::vector<std::string>{"Data.txt"}));

    // An atomic write does not create missing parent folders; it fails and logs.
    EXPECT_FALSE(Files::WriteAtomic(dir + "/no/such/folder/Data.txt", "x"));
    EXPECT_FALSE(logs.Lines().empty());
    EXPECT_FALSE(Files::Exists(dir + "/no"));
}

TEST_F(FilesTest, FoldersListingDeletingAndMoving) {
    ASSERT_TRUE(Files::MakeFolders(dir + "/Rank/Data"));
    EXPECT_TRUE(Files::MakeFolders(dir + "/Rank/Data"));  // already there
    EXPECT_TRUE(Files::IsFolder(dir + "/Rank/Data"));
    ASSERT_TRUE(Files::Write(dir + "/Rank/b.json", "{}"));
    ASSERT_TRUE(Files::Write(dir + "/Rank/a.json", "{}"));
    // Names come sorted by byte value, which puts "Data" before "a.json", and folders are listed
    // along with files.
    EXPECT_EQ(Files::List(dir + "/Rank"), (std::vector<std::string>{"Data", "a.json", "b.json"}));
    // A path that is not a folder gives nullopt, which is distinct from the empty list of an empty
    // folder.
    EXPECT_EQ(Files::List(dir + "/Rank/a.json"), std::nullopt);
    EXPECT_EQ(Files::List(dir + "/nowhere"), std::nullopt);

    // The target b.json exists, so this also shows that a move replaces it.
    ASSERT_TRUE(Files::Move(dir + "/Rank/a.json", dir + "/Rank/b.json"));
    EXPECT_FALSE(Files::Exists(dir + "/Rank/a.json"));
    EXPECT_TRUE(Files::IsFile(dir + "/Rank/b.json"));
    EXPECT_FALSE(Files::Move(dir + "/Rank/a.json", dir + "/Rank/c.json"));

    EXPECT_TRUE(Files::Delete(dir + "/Rank/b.json"));
    EXPECT_TRUE(Files::Delete(dir + "/Rank/b.json"));  // gone already
    EXPECT_FALSE(Files::Exists(dir + "/Rank/b.json"));
    EXPECT_FALSE(Files::Delete(dir + "/Rank"));         // not empty: refused, logged
    EXPECT_TRUE(Files::IsFolder(dir + "/Rank/Data"));

    ASSERT_TRUE(Files::Write(dir + "/file", "x"));
    // A regular file stands where a parent folder would be needed.
    EXPECT_FALSE(Files::MakeFolders(dir + "/file/sub"));
}

TEST_F(FilesTest, NamesFromOutsideStayUnderTheBase) {
    struct Case { std::string_view name; std::optional<std::string> expected; };
    // The name is resolved first and judged afterwards: "a/../b" stays below the base, while
    // "a/../../secret" climbs out. "..foo" is an ordinary name, so a test for a leading ".." alone
    // would be wrong. An empty name and "." mean the base itself, which is not a file below it,
    // and a NUL would cut the path short in system calls.
    const Case cases[] = {
        {"da.json", "/data/da.json"},
        {"Rank/Data/da.json", "/data/Rank/Data/da.json"},
        {"./a/./b", "/data/a/b"},
        {"a/../b", "/data/b"},
        {"..foo", "/data/..foo"},
        {"..", std::nullopt},
        {"../secret", std::nullopt},
        {"a/../../secret", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {std::string_view("a\0b", 3), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Files::UnderBase("/data/", c.name), c.expected) << c.name;
}

TEST_F(FilesTest, StoredPathsResolveByTheirFileNameInTheFolder) {
    struct Case { std::string_view stored; std::optional<std::string> expected; };
    // Only the last component of the stored path counts, with backslashes also taken as
    // separators, so a path saved under another home folder or system still finds its file.
    // "/x/zarnPhone/../../etc/passwd" becomes passwd inside the folder. A last component that is
    // empty, "." or ".." names no file. The length 12 reaches past the NUL at index 8, so the NUL
    // is part of the input.
    const Case cases[] = {
        {"/home/ann/.local/share/paperdoll/zarnPhone/3.png", "/data/zarnPhone/3.png"},
        {"C:\\Users\\ann\\zarnPhone\\3.png", "/data/zarnPhone/3.png"},
        {"3.png", "/data/zarnPhone/3.png"},
        {"/x/zarnPhone/../../etc/passwd", "/data/zarnPhone/passwd"},  // only ever inside
        {"/x/zarnPhone/3.png/..", std::nullopt},                      // resolves to a folder
        {"/x/zarnPhone/3.png/.", std::nullopt},
        {"/x/zarnPhone/", std::nullopt},
        {"..", std::nullopt},
        {"", std::nullopt},
        {std::string_view("/x/3.png\0.txt", 12), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Files::EntryIn("/data/zarnPhone", c.stored), c.expected) << c.stored;
}

// A kill mid-write leaves one temporary file of a fixed name, which start-up removes; one a
// live writer holds stays.
TEST_F(FilesTest, TemporaryFilesHaveOneNamePerTargetAndGoAtStartUp) {
    const std::string photo = dir + "/zarnPhone/3.png";
    ASSERT_TRUE(Files::MakeFolders(dir + "/zarnPhone/deep"));
    EXPECT_EQ(Files::TemporaryOf(photo), photo + ".tmp");
    ASSERT_TRUE(Files::Write(photo + ".tmp", "cut short"));
    // Temporary names with a hex suffix after ".tmp-" are cleaned up too; "notes.tmp-draft" below
    // has a suffix of another form and must stay.
    ASSERT_TRUE(Files::Write(dir + "/zarnPhone/deep/da.json.tmp-0123456789ab", "older version's"));
    ASSERT_TRUE(Files::Write(dir + "/Data.txt.tmp", "cut short"));
    ASSERT_TRUE(Files::Write(dir + "/prefs.json.tmp", "still being written"));
    ASSERT_TRUE(Files::Write(dir + "/.tmp", "a name, not a temporary file"));
    ASSERT_TRUE(Files::Write(dir + "/notes.tmp-draft", "ours"));
    ASSERT_TRUE(Files::MakeFolders(dir + "/folder.tmp"));
    // A flock belongs to the open file description, so this lock conflicts with another open of
    // the file even within the same process. That lets the test play the part of a live writer.
    int held = ::open((dir + "/prefs.json.tmp").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // The three are 3.png.tmp, the hex-suffixed file two folders down, and Data.txt.tmp, so the
    // search goes into subfolders. The locked file, the bare ".tmp", the draft and the folder
    // remain.
    EXPECT_EQ(Files::RemoveTemporaries(dir), 3);
    EXPECT_EQ(Files::List(dir + "/zarnPhone"), (std::vector<std::string>{"deep"}));
    EXPECT_EQ(Files::List(dir + "/zarnPhone/deep"), (std::vector<std::string>{}));
    EXPECT_EQ(Files::List(dir),
              (std::vector<std::string>{".tmp", "folder.tmp", "notes.tmp-draft", "prefs.json.tmp", "zarnPhone"}));
    // While held, a write to that target fails instead of sharing the file.
    logs.Clear();
    EXPECT_FALSE(Files::WriteAtomic(dir + "/prefs.json", "mine"));
    EXPECT_EQ(logs.Lines().size(), 1u);
    EXPECT_EQ(Files::ReadText(dir + "/prefs.json.tmp"), "still being written");
    ::close(held);
    // Closing the descriptor released the lock, so the leftover temporary file no longer blocks
    // the write and is gone once the target is in place.
    EXPECT_TRUE(Files::WriteAtomic(dir + "/prefs.json", "mine"));
    EXPECT_FALSE(Files::Exists(dir + "/prefs.json.tmp"));
    EXPECT_EQ(Files::ReadText(dir + "/prefs.json"), "mine");
}

// Nothing here opens what is not a regular file, so a FIFO cannot stall the game.
TEST_F(FilesTest, OnlyRegularFilesAreOpenedAndNoneBlocks) {
    const std::string fifo = dir + "/Data.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A plain blocking open of a FIFO for reading waits for a writer, and there is none here, so
    // such an open would hang the test.
    const Files::ReadResult read = Files::ReadRegular(fifo, 1000);
    EXPECT_EQ(read.status, Files::ReadResult::Status::Unreadable);
    EXPECT_NE(read.error.find("not a regular file"), std::string::npos) << read.error;
    EXPECT_EQ(Files::ReadBytes(fifo), std::nullopt);
    EXPECT_FALSE(Files::Write(fifo, "x"));
    EXPECT_FALSE(Files::Append(fifo, "x"));
    // The target p.json does not exist; the FIFO sits at the temporary name, which shows that this
    // path is checked as well.
    ASSERT_EQ(::mkfifo((dir + "/p.json.tmp").c_str(), 0644), 0);
    EXPECT_FALSE(Files::WriteAtomic(dir + "/p.json", "x"));
    EXPECT_EQ(Files::ReadRegular(dir, 1000).status, Files::ReadResult::Status::Unreadable);

    ASSERT_TRUE(Files::Write(dir + "/big", std::string(2000, 'x')));
    EXPECT_EQ(Files::ReadRegular(dir + "/big", 1000).status, Files::ReadResult::Status::TooLarge);
    EXPECT_EQ(Files::ReadRegular(dir + "/missing", 1000).status, Files::ReadResult::Status::Missing);
    // The limit is inclusive: 2000 bytes pass a limit of 2000.
    const Files::ReadResult whole = Files::ReadRegular(dir + "/big", 2000);
    EXPECT_EQ(whole.status, Files::ReadResult::Status::Ok);
    EXPECT_EQ(whole.bytes.size(), 2000u);
}

TEST_F(FilesTest, LaterWritesLandInOrderAndReadsWaitForThem) {
    const std::string photo = dir + "/0.png", other = dir + "/1.png";
    ASSERT_TRUE(Files::WriteAtomic(photo, std::string_view("old")));
    // The gate holds the first write open until the test releases it, so the pending checks below
    // do not depend on timing.
    std::promise<void> go;
    std::shared_future<void> gate = go.get_future().share();
    // The producer must run on another thread: run on this one, it would wait for a set_value that
    // comes only later.
    std::shared_future<bool> first = Files::WriteAtomicLater(photo, [gate] {
        gate.wait();
        return Bytes("first");
    });
    std::shared_future<bool> second = Files::WriteAtomicLater(photo, [] { return Bytes("second"); });
    // An empty result means there is nothing to write: the future gives false and no file appears.
    std::shared_future<bool> nothing = Files::WriteAtomicLater(other, [] { return std::vector<std::uint8_t>{}; });
    EXPECT_TRUE(Files::WritePending(photo));
    EXPECT_TRUE(Files::WritesPending());
    EXPECT_FALSE(Files::WritePending(dir + "/2.png"));
    // List must not wait for pending writes, because the gate is still closed and waiting here
    // would never end.
    EXPECT_EQ(Files::List(dir), (std::vector<std::string>{"0.png"})) << "nothing shows before it is whole";
    // This has to come before ReadText, which waits for the writes to its path.
    go.set_value();
    // A read asked while writes are pending sees the last of them, whole.
    EXPECT_EQ(Files::ReadText(photo), "second");
    Files::WaitForWrites();
    EXPECT_FALSE(Files::WritesPending());
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_FALSE(nothing.get()) << "no bytes, no file";
    EXPECT_FALSE(Files::Exists(other));
    EXPECT_EQ(Files::List(dir), (std::vector<std::string>{"0.png"}));

    // A delete right after the ask removes what the write made.
    Files::WriteAtomicLater(other, [] { return Bytes("late"); });
    // Delete has to take the queued write into account; otherwise the file could appear after the
    // delete had returned.
    EXPECT_TRUE(Files::Delete(other));
    EXPECT_FALSE(Files::Exists(other));
}

TEST_F(FilesTest, InjectedFaultsFailTheirOperationOnly) {
    ASSERT_TRUE(Files::Write(dir + "/a", "alpha"));
    // A Fault holds an errno value and a short-read flag, so {0, true} cuts a read short without
    // any system error.
    struct Case { Files::Op op; Files::Fault fault; const char* says; };
    const Case cases[] = {
        {Files::Op::Open, {EACCES, false}, "Permission denied"},
        {Files::Op::Read, {EIO, false}, "Input/output error"},
        {Files::Op::Read, {0, true}, "short read"},
    };
    for (const Case& c : cases) {
        // Only the operation under test fails; the others get an empty Fault, which means none.
        // The hook holds c by reference and is cleared before the iteration ends.
        Files::SetFaultHook([&c](Files::Op op, const std::string&) { return op == c.op ? c.fault : Files::Fault{}; });
        const Files::ReadResult read = Files::ReadRegular(dir + "/a", 100);
        Files::SetFaultHook(nullptr);
        EXPECT_EQ(read.status, Files::ReadResult::Status::Unreadable) << c.says;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
    }
    // The sync comes before the rename, so a failure there leaves the old "alpha" in place, and
    // the temporary file is removed.
    Files::SetFaultHook([](Files::Op op, const std::string&) { return Files::Fault{op == Files::Op::Sync ? EIO : 0}; });
    EXPECT_FALSE(Files::WriteAtomic(dir + "/a", "beta"));
    Files::SetFaultHook(nullptr);
    EXPECT_EQ(Files::ReadText(dir + "/a"), "alpha");
    EXPECT_EQ(Files::List(dir), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace eng
