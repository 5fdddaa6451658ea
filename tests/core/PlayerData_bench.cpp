/*
 * Times encoding, decoding, saving and loading of a full player record, then compares the first
 * two with .NET's BinaryFormatter under mono. The records and files are prepared outside the timed
 * loops. The mono figures come from one external run whose result both comparisons share, and if
 * that run is impossible they are skipped with a reason while the other benchmarks go on.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/SaveFile.h"
#include "tests/core/playerdata_samples.h"

// Save and load of a full record: a lock map of 700 items and 100 saved dolls.
namespace {

void BM_Encode(benchmark::State& state) {
    const PlayerData full = FullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(EncodePlayerData(full));
    // Encodes once more after the loop, so measuring the size adds nothing to the timing.
    state.counters["bytes"] = static_cast<double>(EncodePlayerData(full).size());
}
BENCHMARK(BM_Encode);

void BM_Decode(benchmark::State& state) {
    const std::vector<uint8_t> bytes = EncodePlayerData(FullRecord());
    for (auto _ : state) benchmark::DoNotOptimize(DecodePlayerData(bytes));
}
BENCHMARK(BM_Decode);

// With the file: temporary file, fsync and rename.
void BM_SaveFile(benchmark::State& state) {
    const PlayerData full = FullRecord();
    // The process id keeps two benchmark runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("pd-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (auto _ : state) benchmark::DoNotOptimize(SavePlayerData(dir, full));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveFile);

void BM_LoadFile(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("pd-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Saved once before the loop, so what is timed is reading and decoding.
    SavePlayerData(dir, FullRecord());
    for (auto _ : state) benchmark::DoNotOptimize(LoadPlayerData(dir));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadFile);

// The reference serialiser on the same bytes: Debian's mono runs BinaryFormatter in
// tests/core/dotnet/SaveInterop.cs, once per run, and reports its median times.
struct DotNetTimes {
    // Empty means that both times below are valid.
    std::string skipped;  // why there are no times
    double loadUs = 0;
    double saveUs = 0;
};

// Builds the C# program, hands it our encoded record as a file and parses the one line it prints.
// A failing step fills `skipped` instead of throwing away the whole benchmark run.
DotNetTimes MeasureDotNet() {
    DotNetTimes t;
    if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) {
        t.skipped = "mcs or mono not installed";
        return t;
    }
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pd-bench-dotnet-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::vector<uint8_t> bytes = EncodePlayerData(FullRecord());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // mono opens it.
    std::ofstream(dir / "full.bin", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream names the library PaperDoll: the program must carry that name.
    const std::string exe = (dir / "PaperDoll.exe").string();
    // PD_SOURCE_DIR must be a string literal macro, since it is joined to its neighbours at
    // compile time.
    const std::string build = "mcs -nologo -out:" + exe + " " PD_SOURCE_DIR "/tests/core/dotnet/SaveInterop.cs >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) {
        t.skipped = "SaveInterop.cs did not compile";
    } else if (FILE* out = ::popen(("mono " + exe + " bench " + (dir / "full.bin").string() + " 50 2>&1").c_str(), "r")) {
        // Zeroed so that the message below is still a valid string when nothing could be read.
        char line[512] = {};
        int size = 0;
        // All three fields must match. An error text from mono arrives here as well, because
        // stderr is joined to stdout, and it ends up in the reason.
        if (!std::fgets(line, sizeof line, out) || std::sscanf(line, "bytes %d load %lf us save %lf us", &size, &t.loadUs, &t.saveUs) != 3)
            t.skipped = std::string("mono printed no times: ") + line;
        ::pclose(out);
    } else {
        t.skipped = "mono did not start";
    }
    fs::remove_all(dir);
    return t;
}

// Ours timed as usual; the counters give theirs and how many times faster ours is.
void VersusDotNet(benchmark::State& state, bool decode) {
    // A function static is set on the first call only. The library may call this function several
    // times while it settles on an iteration count, and mono must not be started again each time.
    static const DotNetTimes dotnet = MeasureDotNet();
    if (!dotnet.skipped.empty()) {
        state.SkipWithError(dotnet.skipped.c_str());
        return;
    }
    const PlayerData full = FullRecord();
    const std::vector<uint8_t> bytes = EncodePlayerData(full);
    const auto start = std::chrono::steady_clock::now();
    // The choice is made outside the loops so that it costs nothing per iteration.
    if (decode)
        for (auto _ : state) benchmark::DoNotOptimize(DecodePlayerData(bytes));
    else
        for (auto _ : state) benchmark::DoNotOptimize(EncodePlayerData(full));
    const std::chrono::duration<double, std::micro> ours = std::chrono::steady_clock::now() - start;
    const double theirs = decode ? dotnet.loadUs : dotnet.saveUs;
    state.counters["dotnet_us"] = theirs;
    // Our total is divided by the iterations first: 20000 us over 1000 iterations is 20 us, and
    // against 100 us for mono that gives 5.
    state.counters["times_faster"] = theirs / (ours.count() / static_cast<double>(state.iterations()));
}
BENCHMARK_CAPTURE(VersusDotNet, Encode, false);
BENCHMARK_CAPTURE(VersusDotNet, Decode, true);

}  // namespace

BENCHMARK_MAIN();
