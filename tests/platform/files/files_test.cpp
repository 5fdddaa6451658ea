/*
 * Exercises file reads and writes, folder operations and the joining of outside names to a base
 * folder. The disk tests work in a fresh temporary folder, which the fixture creates and deletes,
 * and they capture log messages to tell an ordinary "not there" from a real failure. Reads and
 * listings return an empty optional when there is nothing to give, while operations that change
 * the disk return false.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace eng {
namespace {

// Copies by length, not up to a terminator, so zero bytes survive.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

class FilesTest : public ::testing::Test {
protected:
    FilesTest() {
        SetLogEchoLevel(LogKind::Assert);
        // The listener captures this, so the destructor has to remove it before the members it
        // writes to are gone.
        logId_ = AddLogListener([this](const LogEvent& e) { logs.push_back(e.message); });
        std::string pattern = std::filesystem::temp_directory_path().string() + "/files_test.XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. Its
        // result points into that buffer and is copied into dir before pattern goes away.
        dir = mkdtemp(pattern.data());
    }
    ~FilesTest() override {
        RemoveLogListener(logId_);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::vector<std::string> logs;

private:
    int logId_ = 0;
};

TEST_F(FilesTest, WriteAppendAndReadBackBytes) {
    const std::string path = dir + "/blob.bin";
    // The explicit length of 4 is needed because the second byte is zero and would otherwise end
    // the string after "a". After the append, 4 + 4 gives the 8 bytes expected below.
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
    EXPECT_TRUE(logs.empty());  // a missing file is an answer, not a fault
}

TEST_F(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    const std::string path = dir + "/Data.txt";
    ASSERT_TRUE(Files::WriteAtomic(path, "first version"));
    ASSERT_TRUE(Files::WriteAtomic(path, "second"));
    EXPECT_EQ(Files::ReadText(path), "second");
    // The listing shows the target alone, so whatever the two writes used on the way has been
    // cleared up.
    EXPECT_EQ(Files::List(dir), (std::vector<std::string>{"Data.txt"}));

    // Missing parent folders are not created: the write fails, logs, and leaves no trace of "no".
    EXPECT_FALSE(Files::WriteAtomic(dir + "/no/such/folder/Data.txt", "x"));
    EXPECT_FALSE(logs.empty());
    EXPECT_FALSE(Files::Exists(dir + "/no"));
}

TEST_F(FilesTest, FoldersListingDeletingAndMoving) {
    ASSERT_TRUE(Files::MakeFolders(dir + "/Rank/Data"));
    EXPECT_TRUE(Files::MakeFolders(dir + "/Rank/Data"));  // already there
    EXPECT_TRUE(Files::IsFolder(dir + "/Rank/Data"));
    ASSERT_TRUE(Files::Write(dir + "/Rank/b.json", "{}"));
    ASSERT_TRUE(Files::Write(dir + "/Rank/a.json", "{}"));
    // b.json was written first, so this is not creation order. Folders and files share one list of
    // bare names, without their path.
    EXPECT_EQ(Files::List(dir + "/Rank"), (std::vector<std::string>{"Data", "a.json", "b.json"}));
    // A file or a missing path gives no list at all, which a caller can tell from the empty list
    // of an empty folder.
    EXPECT_EQ(Files::List(dir + "/Rank/a.json"), std::nullopt);
    EXPECT_EQ(Files::List(dir + "/nowhere"), std::nullopt);

    // Moving onto an existing file replaces it. The second move below fails because its source has
    // already gone.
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
    // A plain file stands where a folder would be needed, so the path cannot be made.
    EXPECT_FALSE(Files::MakeFolders(dir + "/file/sub"));
}

TEST_F(FilesTest, NamesFromOutsideStayUnderTheBase) {
    struct Case { std::string_view name; std::optional<std::string> expected; };
    // Only a segment that is exactly ".." climbs, so "..foo" is an ordinary name. Climbing is fine
    // while it stays inside: "a/../b" ends at b, but "a/../../secret" goes one level above the
    // base and is refused. Absolute names are refused, not appended, and so is ".", which would
    // name the base itself.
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
    // The base is given with a trailing slash, and the results must not contain a doubled one.
    for (const Case& c : cases) EXPECT_EQ(Files::UnderBase("/data/", c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace eng
