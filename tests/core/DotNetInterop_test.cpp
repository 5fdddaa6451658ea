/*
 * Exchanges save records with a C# program through files in a temporary directory and compares the
 * results with the C++ encoder and decoder. The suite compiles the program once, and each test
 * runs it with a mode word and file paths, then reads back what it wrote. The new and the full
 * record are compared byte for byte; the sample is compared field by field. Missing tools skip the
 * tests, while a failed compilation fails them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/PlayerData.h"
#include "tests/core/playerdata_samples.h"

// Both directions against the reference serialiser: Debian's mono runs a small C#
// program that declares the same two classes (tests/core/dotnet/SaveInterop.cs).
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A file that can't be opened gives an empty vector, not an exception, so a missing output shows
// up as a failed comparison.
Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// True only for exit status 0. The command reaches the shell unquoted, so paths put into it must
// hold no blanks or shell characters.
bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

class DotNetInteropTest : public ::testing::Test {
protected:
    // Leaves two different traces for SetUp: without the tools dir_ stays empty, while after a
    // failed compilation dir_ is set and built_ is false.
    static void SetUpTestSuite() {
        if (!Shell("command -v mcs") || !Shell("command -v mono")) return;
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("pd-dotnet-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // mcs names an assembly after its output file, so one source compiled twice yields the
        // same classes under two library names.
        const std::string source = std::string(PD_SOURCE_DIR) + "/tests/core/dotnet/SaveInterop.cs";
        // Our library name, and another one for files the other side wrote.
        built_ = Shell("mcs -nologo -out:" + (dir_ / "PaperDoll.exe").string() + " " + source) &&
                 Shell("mcs -nologo -out:" + (dir_ / "OtherDoll.exe").string() + " " + source);
    }
    static void TearDownTestSuite() {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // Runs before each test; a skip or a fatal failure here keeps the test body from running.
    void SetUp() override {
        if (dir_.empty()) GTEST_SKIP() << "mcs or mono not installed";
        ASSERT_TRUE(built_) << "SaveInterop.cs did not compile";
    }

    static bool Mono(const std::string& exe, const std::string& args) {
        return Shell("mono " + (dir_ / exe).string() + " " + args);
    }
    // The directory is shared by the whole suite, so each test uses file names of its own.
    static fs::path At(const char* name) { return dir_ / name; }

    // Static, because the suite-wide set-up has no test object to store them in.
    static inline fs::path dir_;
    static inline bool built_ = false;
};

// Comparing bytes also covers what decoding would hide, such as the order in which the parts of
// the record are written.
TEST_F(DotNetInteropTest, NewRecordIsByteForByteWhatDotNetWrites) {
    ASSERT_TRUE(Mono("PaperDoll.exe", "default " + At("net-new.bin").string()));
    EXPECT_EQ(ReadBytes(At("net-new.bin")), EncodePlayerData(PlayerData{}));
}

TEST_F(DotNetInteropTest, DotNetReadsOurFullRecordAndWritesItBackUnchanged) {
    const PlayerData full = FullRecord();
    const Bytes ours = EncodePlayerData(full);
    WriteBytes(At("ours.bin"), ours);
    ASSERT_TRUE(Mono("PaperDoll.exe", "roundtrip " + At("ours.bin").string() + " " + At("theirs.bin").string()));
    const Bytes theirs = ReadBytes(At("theirs.bin"));
    // Not fatal, so that when the bytes differ the decoding below still runs and can name the
    // fields that changed.
    EXPECT_EQ(theirs, ours);
    std::string error;
    std::optional<PlayerData> back = DecodePlayerData(theirs, &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(DifferentFields(*back, full), "");
}

// Built by .NET itself: a removed and reused dictionary entry, null layers, tints set,
// computed (unshared) texts, shared empty lists, and another library name.
TEST_F(DotNetInteropTest, RecordDotNetBuiltUnderAnotherLibraryNameLoads) {
    ASSERT_TRUE(Mono("OtherDoll.exe", "sample " + At("sample.bin").string()));
    std::string error;
    std::optional<PlayerData> p = DecodePlayerData(ReadBytes(At("sample.bin")), &error);
    ASSERT_TRUE(p.has_value()) << error;

    // Fatal, since the lines below index the entries. They check entry order, which is neither
    // sorted nor the order of insertion: "9" was added last but stands between "3" and "2".
    ASSERT_EQ(p->ListData.size(), 3u);
    EXPECT_EQ(p->ListData.at_index(0).first, "3");
    EXPECT_EQ(p->ListData.at_index(1).first, "9");  // took the freed entry of "1"
    EXPECT_EQ(p->ListData.at_index(2).first, "2");
    const ItemData& nine = p->ListData.at_index(1).second;
    EXPECT_EQ(nine.hair, "9.2&Atlas_Apparel/BeforHair");
    EXPECT_EQ(nine.Dress, "10.9&Atlas_Apparel/Dress");
    EXPECT_EQ(nine.body, "1&Atlas_Apparel/Body");
    EXPECT_EQ(nine.path, "/data/zarnPhone/9.png");
    // The escapes are UTF-8, a two-byte and a three-byte character, so a length counted in
    // characters would cut the name short.
    EXPECT_EQ(nine.name, "Doll 9 \xC3\xBC\xE4\xB8\xAD");
    EXPECT_EQ(nine.afterHair, "");
    EXPECT_EQ(nine.Wing, "");
    EXPECT_EQ(nine.haircolor, eng::Vec3{});

    // Fifty entries with regular contents: keys run from 1000 to 1343 in steps of 7, values repeat
    // 0, 1, 2. A lost or shifted entry breaks the pattern from there on.
    ASSERT_EQ(p->UnLock.size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) {
        EXPECT_EQ(p->UnLock.at_index(i).first, std::to_string(1000 + 7 * i));
        EXPECT_EQ(p->UnLock.at_index(i).second, std::to_string(i % 3));
    }
    ASSERT_EQ(p->suitList.size(), 2u);
    // The pair with key 5 comes before the one with key 2, so sorting while loading would fail
    // here.
    EXPECT_EQ(p->suitList.at_index(0), (std::pair<int32_t, int32_t>{5, 3}));
    EXPECT_EQ(p->suitList.at_index(1), (std::pair<int32_t, int32_t>{2, 1}));

    EXPECT_EQ(p->indexPhone, 10);
    EXPECT_EQ(p->playerHeadid, 7);
    // Too large for 32 bits, so it shows that the full 64-bit value is read; the next line does
    // the same for a negative number.
    EXPECT_EQ(p->currSignInTime, 1700000000123LL);
    EXPECT_EQ(p->EndTime, -5);
    EXPECT_FALSE(p->IsSignIn);
    EXPECT_FALSE(p->music);
    EXPECT_TRUE(p->isZRL);
    EXPECT_EQ(p->currLanague, 10);
    EXPECT_EQ(p->PKRemain, 2);
    EXPECT_EQ(p->achieveRewardList, (std::array<int32_t, 5>{1, 0, 1, 0, 1}));
    EXPECT_EQ(p->achieveList, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(p->diyLuck, (std::array<int32_t, 3>{0, 1, 1}));
    EXPECT_EQ(p->purecolorLock, (std::vector<int32_t>{3, 1, 2}));
    EXPECT_TRUE(p->veinLock.empty() && p->pictureLock.empty());
    EXPECT_TRUE(p->isjl);
    EXPECT_FALSE(p->iscp);
}

}  // namespace
