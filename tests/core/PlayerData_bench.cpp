/*
 * Times encoding and decoding a player record in memory, and saving and loading it through a real
 * file. Records and input bytes are prepared before the timed loops, so building the sample isn't
 * measured.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "core/SaveFile.h"
#include "tests/core/playerdata_samples.h"

// Save and load of a full record: a lock map of 700 items and 100 saved dolls.
namespace {

void BM_Encode(benchmark::State& state) {
    const PlayerData full = FullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(EncodePlayerData(full));
    // Encodes once more after timing to report the size in bytes beside the speed.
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
    // Written once up front, so the loop reads an existing file and doesn't time the save.
    SavePlayerData(dir, FullRecord());
    for (auto _ : state) benchmark::DoNotOptimize(LoadPlayerData(dir));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadFile);

}  // namespace

BENCHMARK_MAIN();
