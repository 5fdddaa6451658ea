#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/http/http.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_game_server.h"

namespace testsupport {

inline constexpr const char* kTestSignKey = "test-sign-key-0123456";  // 21 characters
inline constexpr const char* kTestSdkKey = "test-sdk-key";

// A fresh engine, a fresh data folder and a running loopback server per test. Frames are
// stepped with a quarter second of virtual time while waiting for real sockets.
class LoopbackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<eng::Engine>();
        dataDir_ = std::filesystem::path(PD_BINARY_DIR) / "test-data" /
                   (std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "." +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        ASSERT_TRUE(eng::Device::SetPersistentDataPath(dataDir_.string()));
        server_ = std::make_unique<TestGameServer>(kTestSignKey, kTestSdkKey, eng::Device::AppIdentifier());
        ASSERT_TRUE(server_->Start());
    }
    void TearDown() override {
        eng::Http::AbortAll();
        if (server_) server_->Stop();
        engine_.reset();
    }

    // Steps frames until `done` holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine_->Step(0.25f);
            eng::Http::Wait(5);
        }
        return done();
    }
    // Steps a few frames more, for checking that nothing else arrives.
    void Settle(int frames = 40) {
        for (int i = 0; i < frames; ++i) {
            engine_->Step(0.25f);
            eng::Http::Wait(2);
        }
    }
    std::string DataPath(const std::string& name) const { return (dataDir_ / name).string(); }

    LogCapture log_;
    std::unique_ptr<eng::Engine> engine_;
    std::filesystem::path dataDir_;
    std::unique_ptr<TestGameServer> server_;
};

}  // namespace testsupport
