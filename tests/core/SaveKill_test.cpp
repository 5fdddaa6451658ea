// Kills a process that saves dolls (photo, then record) at random moments, and checks what
// the next start finds: a save that loads, no temporary file, every photo whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/InformationManager.h"
#include "core/SaveFile.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/files/files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using eng::Files;

constexpr int kKills = 200;
constexpr std::size_t kDolls = 6;  // then the child edits dolls, so the folder stays small
// Microseconds of sleep at each sync, 3 ms, which widens the time in which a temporary file
// exists.
constexpr useconds_t kSlowSync = 3000;

// Two calls differ only in red, so a file on disk can be compared byte for byte with the known
// results.
Bytes Photo(float red) {
    eng::Texture photo(1080, 1920);
    for (int y = 300; y < 1700; ++y)
        for (int x = 200; x < 880; ++x) photo.SetPixel(x, y, {red, (x % 7) / 7.0f, (y % 5) / 5.0f, 1});
    return eng::Resources::EncodePng(photo);
}

// Photo n belongs to the doll with key n + 1.
std::string PhotoOf(int n) { return InformationManager::PhonePatg() + "/" + std::to_string(n) + ".png"; }

// The child: starts as the game does, then saves dolls the way the dress-up screen does
// (the photo, then the whole record) until it is killed.
[[noreturn]] void SaveUntilKilled(const fs::path& data, const Bytes (&photos)[2], bool slow, int ready,
                                  unsigned seed) {
    ::alarm(30);  // never outlives a parent that died
    // Set after the fork, so the hook slows the child alone and not the parent's checks.
    if (slow)
        Files::SetFaultHook([](Files::Op op, const std::string&) {
            if (op == Files::Op::Sync) ::usleep(kSlowSync);
            return Files::Fault{};
        });
    InformationManager::RemoveLeftovers();
    PlayerData record = LoadPlayerData(data).value_or(PlayerData{});
    Files::MakeFolders(InformationManager::PhonePatg());
    const char byte = 1;
    // Tells the parent that start-up is over and saving begins. _exit skips the exit handlers and
    // stdio buffers inherited from the parent.
    if (::write(ready, &byte, 1) != 1) ::_exit(2);
    ::close(ready);
    std::mt19937 random(seed);
    for (;;) {
        // With indexPhone at 0 the photo is 0.png, the key is 1 and indexPhone becomes 1. Once six
        // dolls exist, picking key 3 gives n = 2 and max keeps indexPhone at 6.
        int n = record.indexPhone;
        if (record.ListData.size() >= kDolls) {
            auto it = record.ListData.begin();
            std::advance(it, random() % record.ListData.size());
            n = std::stoi(it->first) - 1;
        }
        // In the opposite order a kill between the two writes would leave a record that names a
        // photo not yet on disk.
        Files::WriteAtomic(PhotoOf(n), photos[random() % 2]);
        ItemData doll;
        doll.body = "16.1&Atlas_Apparel/Body";
        doll.path = PhotoOf(n);
        doll.name = std::to_string(random());
        record.ListData.Insert(std::to_string(n + 1), doll);
        record.indexPhone = std::max(record.indexPhone, n + 1);
        record.finishZB += 1;
        SavePlayerData(data, record);
    }
}

// Returns the paths and not a count, so a failed comparison lists them.
std::vector<std::string> Temporaries(const fs::path& data) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(data))
        if (Files::IsTemporary(e.path().filename().string())) out.push_back(e.path().string());
    return out;
}

TEST(SaveKillTest, AKillAtAnyMomentLeavesALoadableSaveAndWholePhotos) {
    const fs::path data = fs::temp_directory_path() / ("pd-kill-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    eng::SetLogEchoLevel(eng::LogKind::Exception);
    eng::Device::SetPersistentDataPath(data.string());
    // Encoded once before the first fork, so the children write the same bytes the parent compares
    // with.
    const Bytes photos[2] = {Photo(0.9f), Photo(0.2f)};
    // Differs per run and is printed on failure. It repeats the delays and choices, but not the
    // exact point at which a kill lands.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    int leftovers = 0, slowLeftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // Every third child syncs slowly, which is when a kill finds temporary files.
        const bool slow = kill % 3 == 0;
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            // Drawn from the child's copy of the generator, which does not move the parent's. The
            // parent's own draw for the delay makes the next child's seed differ.
            SaveUntilKilled(data, photos, slow, pipe[1], static_cast<unsigned>(random()));
        }
        ::close(pipe[1]);
        char byte = 0;
        // Waits for the child's byte. If the child ends early, read returns 0, but only because
        // the parent has closed its own write end.
        const bool started = ::read(pipe[0], &byte, 1) == 1;
        ::close(pipe[0]);
        // Counted from the ready byte, so start-up time does not use up the delay: up to 8 ms, or
        // 40 ms when syncs are slow.
        if (started) ::usleep(std::uniform_int_distribution<useconds_t>(0, slow ? 40'000 : 8'000)(random));
        ::kill(child, SIGKILL);
        // The child is killed and reaped before the ASSERTs, so a failure leaves no process still
        // writing to the folder.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "kill " << kill << ": the child did not start";
        // Any other ending, such as exit code 2 or the alarm, means that the child was not stopped
        // by this kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill " << kill;

        // What the next start finds, after start-up's own clean-up.
        const std::size_t found = Temporaries(data).size();
        leftovers += static_cast<int>(found);
        if (slow) slowLeftovers += static_cast<int>(found);
        InformationManager::RemoveLeftovers();
        ASSERT_EQ(Temporaries(data), std::vector<std::string>{}) << "kill " << kill;
        // Noted before the load, because a load may move a broken file aside, and the missing
        // record would then seem to match a missing file.
        const bool saved = fs::exists(data / "Data.txt");
        const std::optional<PlayerData> record = LoadPlayerData(data);
        ASSERT_EQ(record.has_value(), saved) << "kill " << kill;
        ASSERT_FALSE(fs::exists(data / "Data.txt.bad")) << "kill " << kill << ": the save was moved aside";
        if (!fs::exists(InformationManager::PhonePatg())) continue;
        for (const auto& e : fs::directory_iterator(InformationManager::PhonePatg())) {
            // An unreadable photo becomes empty bytes, which match neither picture.
            const Bytes bytes = Files::ReadBytes(e.path().string()).value_or(Bytes{});
            ASSERT_TRUE(bytes == photos[0] || bytes == photos[1]) << "kill " << kill << ": " << e.path() << " is partial";
        }
        // Each doll's photo went to disk before its record did.
        if (!record) continue;
        // A photo that no record names is allowed, since a kill may fall between the two writes.
        for (const auto& [key, doll] : record->ListData) ASSERT_TRUE(fs::exists(doll.path)) << key;
    }
    // Without a single leftover from the slow children, the checks above would have proved nothing
    // about interrupted writes.
    EXPECT_GT(slowLeftovers, 0) << "no kill hit a write in progress";
    std::printf("leftovers %d (slow %d)\n", leftovers, slowLeftovers);
    eng::SetLogEchoLevel(eng::LogKind::Log);
    fs::remove_all(data);
}

}  // namespace
