/*
 * Exercises SavePlayerData and LoadPlayerData against a real folder that belongs to the running
 * test. A typical test puts a file in place as Data.txt, calls one of the two, and checks the
 * result together with the files left in the folder and the number of log lines. ValidFile encodes
 * a small record and BadFiles derives its damaged variants from those bytes, so the edits depend
 * on the layout the encoder writes. The replaced global operator new feeds a byte counter that one
 * test switches on around its load.
 */
#include "core/SaveFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <random>

#include "platform/files/files.h"
#include "tests/core/playerdata_samples.h"
#include "tests/support/log_capture.h"

// Counts what the code under test allocates, to show that a file that claims huge
// lengths does not make the reader allocate them. Counting is off outside those checks.
namespace {
std::atomic<bool> gCounting{false};
// Sum of the requested sizes, not reduced by a delete, so it measures everything asked for and not
// the peak in use.
std::atomic<std::size_t> gAllocated{0};
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Replaces the allocator for the whole test binary, so the code under test goes through it too. A
// request for zero bytes becomes one, because malloc(0) may return null and operator new must not.
void* operator new(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocated.fetch_add(n, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Has to match the malloc above, as the default delete need not hand its pointer to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Gives an empty vector for a file that cannot be opened as well as for an empty one.
Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs that overlap in separate folders, and the test name does
        // the same for tests of one run.
        std::string name = "pd-save-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterised tests contain a slash, which would add a folder level.
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::temp_directory_path() / name;
        // An earlier process with the same id may have ended before its TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path File() const { return dir_ / "Data.txt"; }
    fs::path Bad() const { return dir_ / "Data.txt.bad"; }

    fs::path dir_;
    testsupport::LogCapture log_;
};

TEST_F(SaveFileTest, SavedRecordLoadsBackAndLeavesNoTemporaryFile) {
    const PlayerData full = FullRecord();
    ASSERT_TRUE(SavePlayerData(dir_, full));
    EXPECT_FALSE(fs::exists(dir_ / "Data.txt.tmp"));
    std::optional<PlayerData> back = LoadPlayerData(dir_);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(DifferentFields(*back, full), "");
    EXPECT_TRUE(log_.Lines().empty());
}

// A missing file is an ordinary first start, so unlike a damaged one it logs nothing and leaves no
// copy aside.
TEST_F(SaveFileTest, MissingFileGivesNoneQuietly) {
    EXPECT_FALSE(LoadPlayerData(dir_).has_value());
    EXPECT_FALSE(fs::exists(Bad()));
    EXPECT_TRUE(log_.Lines().empty());
}

// A save that fails at any step leaves the previous file exactly as it was.
TEST_F(SaveFileTest, FailedSaveKeepsThePreviousFile) {
    // restore runs right after the save and before the expectations, so a lowered limit or a
    // blocking folder does not reach beyond its own case.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> restore;
    };
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The save writes here before Data.txt changes. A folder of this name makes opening the file
    // for writing fail.
    const fs::path temp = dir_ / "Data.txt.tmp";
    const Case cases[] = {
        {"temporary file cannot be created", [&] { fs::create_directory(temp); }, [&] { fs::remove(temp); }},
        {"disk refuses the bytes",
         [&] {
             // Going over the file size limit raises SIGXFSZ, whose default action ends the
             // process. With the signal ignored the write fails or comes up short, and the save
             // has to handle that.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = saved;
             // Lowers the soft limit only, so restore can raise it again without privileges. The
             // encoded full record must be longer than 1000 bytes for this save to fail.
             small.rlim_cur = 1000;
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] { ::setrlimit(RLIMIT_FSIZE, &saved); }},
    };
    PlayerData first;
    first.indexPhone = 3;
    ASSERT_TRUE(SavePlayerData(dir_, first));
    const Bytes before = ReadBytes(File());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        c.arrange();
        bool ok = SavePlayerData(dir_, FullRecord());
        c.restore();
        EXPECT_FALSE(ok);
        EXPECT_EQ(ReadBytes(File()), before);
        EXPECT_EQ(log_.Lines().size(), 1u);
    }
    // The first case's restore has removed its folder, so whatever is found here was left behind
    // by a save.
    EXPECT_FALSE(fs::exists(temp));
}

// A small valid file to break: one doll, one lock, one suit, one list entry.
Bytes ValidFile() {
    // BadFiles searches the encoded bytes for Int32 arrays of 5 and 6 values and for the names
    // PlayerData, ItemData and diyLuck. A change to this record has to keep them findable.
    PlayerData p;
    p.ListData.Insert("1", SampleDoll(1));
    p.UnLock.Insert("3.1", "0");
    p.suitList.Insert(4, 3);
    p.purecolorLock = {2};
    return EncodePlayerData(p);
}

// Offset of the primitive-array record holding n Int32 values.
std::size_t IntArrayAt(const Bytes& b, uint8_t n) {
    // Matches ten bytes: the kind, four bytes of object id that are skipped, the length in
    // little-endian order, and the element type. For n = 5 that is 0F, any four bytes, 05 00 00 00
    // 08. The values start at offset 10, and the first match wins.
    for (std::size_t i = 0; i + 10 <= b.size(); ++i)
        if (b[i] == 0x0F && b[i + 5] == n && b[i + 6] == 0 && b[i + 7] == 0 && b[i + 8] == 0 && b[i + 9] == 0x08) return i;
    // ADD_FAILURE does not leave the function, so the caller goes on with offset 0 in a test
    // already marked as failed.
    ADD_FAILURE() << "no array of " << int(n);
    return 0;
}

// Works on a copy, so the caller's bytes stay intact. Without a match the copy comes back
// unchanged.
Bytes ReplaceText(Bytes b, std::string_view from, std::string_view to, bool all = false) {
    for (auto it = b.begin();;) {
        it = std::search(it, b.end(), from.begin(), from.end());
        if (it == b.end()) break;
        // Both calls invalidate iterators, so the search goes on from the ones they return.
        // Landing behind the inserted text keeps the replacement from being searched again.
        it = b.erase(it, it + static_cast<std::ptrdiff_t>(from.size()));
        it = b.insert(it, to.begin(), to.end()) + static_cast<std::ptrdiff_t>(to.size());
        if (!all) break;
    }
    return b;
}

struct BadFile {
    const char* name;
    Bytes bytes;
};

std::vector<BadFile> BadFiles() {
    const Bytes valid = ValidFile();
    std::vector<BadFile> rows;
    rows.push_back({"empty", {}});
    // The fixed seed gives the same noise on every run, so a failing row can be repeated.
    std::mt19937 random(7);
    Bytes noise(4096);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    rows.push_back({"random bytes", noise});
    // Keeps the first 17 bytes of the valid file, so the reader gets past the opening before it
    // meets noise.
    Bytes headed(valid.begin(), valid.begin() + 17);
    headed.insert(headed.end(), noise.begin(), noise.end());
    rows.push_back({"random bytes after a header", headed});
    Bytes header = valid;
    header[0] = 0x01;
    rows.push_back({"wrong record kind at the start", header});
    Bytes version = valid;
    version[9] = 2;
    rows.push_back({"wrong format version", version});
    // 0x0A is the length of PlayerData, ten letters. Lengths hold seven bits per byte with the top
    // bit meaning that more follow: four FF bytes give 28 one bits and 07 gives three more, which
    // makes 2^31-1.
    rows.push_back({"string length 2^31-1", ReplaceText(valid, "\x0APlayerData", "\xFF\xFF\xFF\xFF\x07PlayerData")});
    Bytes longArray = valid;
    std::size_t a5 = IntArrayAt(valid, 5);
    // FF FF FF 7F in little-endian order is 2147483647 elements, about 8 GB of Int32 values that
    // the file does not contain.
    longArray[a5 + 5] = longArray[a5 + 6] = longArray[a5 + 7] = 0xFF;
    longArray[a5 + 8] = 0x7F;
    rows.push_back({"array length 2^31-1", longArray});
    Bytes duplicate = valid;
    std::size_t a6 = IntArrayAt(valid, 6);
    // Copies the four id bytes of the 5-value array over those of the 6-value array, so two
    // records claim one id.
    std::copy(valid.begin() + a5 + 1, valid.begin() + a5 + 5, duplicate.begin() + a6 + 1);
    rows.push_back({"duplicate object id", duplicate});
    // The new name is as long as the old one, so the length in front of it stays right and only
    // the name is wrong.
    rows.push_back({"missing member", ReplaceText(valid, "diyLuck", "diyLucx")});
    Bytes shortArray = valid;
    // Lowers the count from 6 to 5 and cuts the first value, four bytes at offset 10. The array
    // agrees with its own count, so only a check against the expected length can refuse it.
    shortArray[a6 + 5] = 5;
    shortArray.erase(shortArray.begin() + a6 + 10, shortArray.begin() + a6 + 14);
    rows.push_back({"int array of the wrong length", shortArray});
    // Renames each occurrence, so the file still agrees with itself about the class.
    rows.push_back({"class not on the list", ReplaceText(valid, "ItemData", "ItemDatb", true)});
    Bytes kind = valid;
    // Changes the last byte only, so everything before it reads as in the valid file.
    kind.back() = 0x15;
    rows.push_back({"record kind not accepted", kind});
    return rows;
}

// Each broken file reads as missing, is kept aside for the player, and costs little memory.
TEST_F(SaveFileTest, UnreadableFileIsMovedAsideAndReadsAsMissing) {
    // If the unbroken file did not decode, the rows below would be refused for the wrong reason.
    ASSERT_TRUE(DecodePlayerData(ValidFile()).has_value());
    for (const BadFile& row : BadFiles()) {
        SCOPED_TRACE(row.name);
        log_.Clear();
        // An older copy is already aside, so the move has to shift it to .bad.1 and not write over
        // it.
        WriteBytes(Bad(), Bytes{'o', 'l', 'd'});
        WriteBytes(File(), row.bytes);
        // Counting covers the load alone, because writing the row and building failure messages
        // allocate as well.
        gAllocated = 0;
        gCounting = true;
        std::optional<PlayerData> loaded = LoadPlayerData(dir_);
        gCounting = false;
        EXPECT_FALSE(loaded.has_value());
        // The limit is 1 MiB for all requests together, far below what either 2^31-1 length would
        // take.
        EXPECT_LT(gAllocated.load(), 1u << 20);
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(ReadBytes(Bad()), row.bytes);
        EXPECT_EQ(ReadBytes(dir_ / "Data.txt.bad.1"), (Bytes{'o', 'l', 'd'}));
        ASSERT_EQ(log_.Lines().size(), 1u);
        EXPECT_NE(log_.Lines()[0].find("moved aside"), std::string::npos) << log_.Lines()[0];
    }
}

// A save that is there but cannot be read says nothing about the progress in it: the file
// stays exactly as it is, the run plays a new record, and no save of that run replaces it.
TEST_F(SaveFileTest, ASaveThatCannotBeReadIsKeptAndNeverWrittenOver) {
    using eng::Files;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> arrange;  // turns the good save file into the case
        // Active during the two failing starts. Null where the file system itself causes the
        // trouble.
        Files::FaultHook hook;
        const char* says;
    };
    // Data.txt.tmp and Data.txt.bad do not end in Data.txt, so operations on them go through
    // without a fault.
    auto onlyOn = [](Files::Op which, Files::Fault fault) {
        return [which, fault](Files::Op op, const std::string& path) {
            return op == which && path.ends_with("Data.txt") ? fault : Files::Fault{};
        };
    };
    auto replaceBy = [](std::function<void(const fs::path&)> make) {
        // The name has to be free first, since mkfifo fails on an existing path and a folder
        // cannot be made over a file.
        return [make](const fs::path& file) {
            fs::remove(file);
            make(file);
        };
    };
    const Case cases[] = {
        {"permission denied", nullptr, onlyOn(Files::Op::Open, {EACCES, false}), "Permission denied"},
        {"I/O error", nullptr, onlyOn(Files::Op::Read, {EIO, false}), "Input/output error"},
        {"short read", nullptr, onlyOn(Files::Op::Read, {0, true}), "short read"},
        // Opened for reading, a FIFO waits for a writer for ever.
        {"a FIFO", replaceBy([](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }), nullptr, "not a regular file"},
        {"a folder", replaceBy([](const fs::path& f) { fs::create_directories(f / "keep"); }), nullptr,
         "not a regular file"},
        // Damaged, and the oldest copy aside cannot make room for it.
        {"no room aside",
         [](const fs::path& f) {
             WriteBytes(f, Bytes{'b', 'a', 'd'});
             // A folder with something in it can be neither unlinked nor replaced by a rename, so
             // the chain of copies cannot move up.
             fs::create_directories(f.string() + ".bad." + std::to_string(kBadSaveCopies - 1) + "/keep");
         },
         nullptr, "cannot be moved aside"},
    };
    PlayerData progress = FullRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The case before ended with saves refused. After this load from an empty folder the next
        // save must be accepted again.
        ASSERT_FALSE(LoadPlayerData(dir_).has_value());  // a first start, as the game's
        ASSERT_TRUE(SavePlayerData(dir_, progress));
        if (c.arrange) c.arrange(File());
        // Looks at the type without opening the path, so a FIFO does not block here. ReadBytes is
        // kept to regular files for the same reason.
        const fs::file_status type = fs::symlink_status(File());
        const Bytes before = fs::is_regular_file(type) ? ReadBytes(File()) : Bytes{};
        log_.Clear();
        Files::SetFaultHook(c.hook);
        // Two starts in a row: the second must not find the first one's new record there.
        for (int start = 0; start < 2; ++start) {
            EXPECT_FALSE(LoadPlayerData(dir_).has_value());
            PlayerData fresh;
            fresh.indexPhone = 1;
            EXPECT_FALSE(SavePlayerData(dir_, fresh));
        }
        // Cleared before the first ASSERT below, which would leave the test and keep the hook
        // active for later tests.
        Files::SetFaultHook(nullptr);
        // Two loads and two refused saves may write two lines in all.
        ASSERT_EQ(log_.Lines().size(), 2u);
        EXPECT_NE(log_.Lines()[0].find(c.says), std::string::npos) << log_.Lines()[0];
        EXPECT_NE(log_.Lines()[0].find("left as it is"), std::string::npos) << log_.Lines()[0];
        EXPECT_EQ(fs::symlink_status(File()).type(), type.type());
        EXPECT_FALSE(fs::exists(Bad()));
        EXPECT_FALSE(fs::exists(dir_ / "Data.txt.tmp"));
        if (fs::is_regular_file(type)) {
            EXPECT_EQ(ReadBytes(File()), before);
        }
        // Cases without a hook replaced or damaged the file itself, so there is no progress to
        // read back.
        if (!c.hook) continue;
        // Readable again at the next start: the progress is all there.
        std::optional<PlayerData> back = LoadPlayerData(dir_);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(DifferentFields(*back, progress), "");
        // A load that succeeds ends the refusal, so saving works again.
        EXPECT_TRUE(SavePlayerData(dir_, *back));
    }
}

TEST_F(SaveFileTest, BrokenSavesAsideKeepTheNewestFewGenerations) {
    // The fourth byte marks the generation. After five rounds .bad holds 5, .bad.1 holds 4 and
    // .bad.2 holds 3, while 1 and 2 have dropped off the end.
    for (char generation = '1'; generation <= '5'; ++generation) {
        WriteBytes(File(), Bytes{'b', 'a', 'd', uint8_t(generation)});
        ASSERT_FALSE(LoadPlayerData(dir_).has_value());
        ASSERT_FALSE(fs::exists(File()));
    }
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir_)) kept.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"Data.txt.bad", "Data.txt.bad.1", "Data.txt.bad.2"}));
    EXPECT_EQ(ReadBytes(Bad()), (Bytes{'b', 'a', 'd', '5'}));
    EXPECT_EQ(ReadBytes(dir_ / "Data.txt.bad.1"), (Bytes{'b', 'a', 'd', '4'}));
    EXPECT_EQ(ReadBytes(dir_ / "Data.txt.bad.2"), (Bytes{'b', 'a', 'd', '3'}));
    // A new record saves normally after a move aside.
    EXPECT_TRUE(SavePlayerData(dir_, PlayerData{}));
}

TEST_F(SaveFileTest, EveryTruncationOfAValidFileIsRefused) {
    const Bytes valid = ValidFile();
    // Runs from the empty file to one byte short of the whole, which would load.
    for (std::size_t n = 0; n < valid.size(); ++n) {
        WriteBytes(File(), Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(n)));
        ASSERT_FALSE(LoadPlayerData(dir_).has_value()) << "prefix of " << n << " bytes";
        // The copy from the round before was one byte shorter, so the size proves that this
        // round's file was moved.
        ASSERT_EQ(fs::file_size(Bad()), n);
    }
}

}  // namespace
