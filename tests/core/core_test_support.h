/*
 * Runs core tests against a real engine whose assets and saved data live in a throwaway folder.
 * The fixture's constructor points Device and Resources at that folder, and its destructor deletes
 * it. A test writes the JSON, atlas or sound it needs with the helpers, loads it by resource path,
 * steps frames and checks the captured log.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/json/json.h"
#include "tests/support/log_capture.h"

namespace coretest {

namespace fs = std::filesystem;

using testsupport::LogCapture;

// A fresh engine over a temporary assets folder (first root) and data folder.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        std::random_device rd;
        // Two random numbers in the name keep test processes running side by side out of each
        // other's folder.
        root_ = fs::temp_directory_path() / ("core_test_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(assets());
        fs::create_directories(data());
        eng::Device::SetPersistentDataPath(data().string());
        eng::Resources::SetRoots({assets().string()});
        // Tests reuse resource paths such as "Atlas/Body", so a cached entry from an earlier
        // folder must not answer for a new file.
        eng::Resources::ClearCache();
    }
    ~EngineTest() override {
        eng::Resources::ClearCache();
        std::error_code ec;
        // The error_code form reports failure without throwing, which would end the process from
        // inside a destructor.
        fs::remove_all(root_, ec);
    }

    fs::path assets() const { return root_ / "assets"; }
    fs::path data() const { return root_ / "data"; }

    // Steps `n` frames of `dt` seconds.
    void Step(int n = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine_.Step(dt);
    }

    void WriteFile(const std::string& relative, std::string_view content) {
        fs::path p = assets() / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    void WriteJson(const std::string& relative, const eng::Json& j) { WriteFile(relative + ".json", j.dump()); }

    // A 2x1 atlas with the sprites "a" and "b" at resource `path` ("Atlas/Body").
    void WriteAtlas(const std::string& path) {
        fs::path json = assets() / (path + ".json");
        fs::create_directories(json.parent_path());
        // The image lies beside the JSON and is named without a folder: "Atlas/Body" gives
        // Body.json and Body.png.
        const std::string image = json.stem().string() + ".png";
        eng::Texture tex(2, 1);
        tex.SetPixel(0, 0, {1, 0, 0, 1});
        tex.SetPixel(1, 0, {0, 0, 1, 1});
        // A failed assertion returns from this helper only; the JSON is then not written, but the
        // calling test goes on.
        ASSERT_TRUE(eng::Resources::SavePngFile(tex, (json.parent_path() / image).string()));
        eng::Json doc = {{"frames",
                          {{"a", {{"frame", {{"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}}}}},
                           {"b", {{"frame", {{"x", 1}, {"y", 0}, {"w", 1}, {"h", 1}}}}}}},
                         {"meta", {{"image", image}}}};
        std::ofstream(json) << doc.dump();
    }

    // A short silent WAV at resource `path` ("Music/btn").
    void WriteSound(const std::string& path) {
        std::string wav = "RIFF";
        // WAV numbers are stored lowest byte first, whatever the byte order of the machine.
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        };
        auto u16 = [&](std::uint16_t v) {
            wav.push_back(static_cast<char>(v & 0xff));
            wav.push_back(static_cast<char>(v >> 8));
        };
        const std::uint32_t samples = 441;
        // The RIFF size leaves out its own 8-byte header: 36 bytes of headers plus 441 * 2 bytes
        // of samples make 918.
        u32(36 + samples * 2);
        wav += "WAVEfmt ";
        // Plain PCM, one channel, 44100 samples a second at 2 bytes each, hence 88200 bytes a
        // second; 441 samples last 10 ms.
        u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
        wav += "data";
        u32(samples * 2);
        wav.append(samples * 2, '\0');
        WriteFile(path + ".wav", wav);
    }

    // Declared before engine_, so it is built first and destroyed last, and covers the engine's
    // start and shutdown.
    LogCapture log_;
    fs::path root_;
    eng::Engine engine_;
};

}  // namespace coretest
