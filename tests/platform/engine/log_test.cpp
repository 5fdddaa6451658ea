/*
 * Checks that log listeners can be added, removed and re-entered while lines are being delivered,
 * both from inside a listener and against other threads. Listen() keeps the ids so that TearDown()
 * can remove those listeners and put the echo level back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { eng::SetLogEchoLevel(eng::LogKind::Assert); }
    void TearDown() override {
        for (int id : ids_) eng::RemoveLogListener(id);
        eng::SetLogEchoLevel(eng::LogKind::Log);
    }
    int Listen(eng::LogListener l) { return ids_.emplace_back(eng::AddLogListener(std::move(l))); }

    std::vector<int> ids_;
};

TEST_F(LogTest, AListenerMayLogAddAndRemoveListeners) {
    std::vector<std::string> seen;
    std::vector<std::string> late;
    Listen([](const eng::LogEvent& e) {
        if (e.message == "first") eng::Log("echo of first");
    });
    Listen([&](const eng::LogEvent& e) { seen.push_back(e.message); });
    int once = 0;
    int onceId = 0;
    // Traced: "first" makes the first listener log "echo of first", which is delivered in full
    // before "first" goes on to the others. This listener meets the echo, removes itself and adds
    // the late one, which misses "first" as well, since its delivery had already begun.
    onceId = Listen([&](const eng::LogEvent& e) {
        ++once;
        eng::RemoveLogListener(onceId);
        Listen([&](const eng::LogEvent& e) { late.push_back(e.message); });
    });

    eng::Log("first");
    eng::Log("second");

    EXPECT_EQ(seen, (std::vector<std::string>{"echo of first", "first", "second"}));
    EXPECT_EQ(once, 1) << "removed from inside itself, it sees no further line";
    EXPECT_EQ(late, (std::vector<std::string>{"second"})) << "added during a line, it sees the next one";
}

TEST_F(LogTest, RemovingWaitsForOtherThreadsInsideTheListener) {
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::atomic<int> all{0};
    Listen([&](const eng::LogEvent&) { all.fetch_add(1); });
    std::atomic<bool> go{false};
    std::vector<std::thread> loggers;
    for (int t = 0; t < kThreads; ++t)
        loggers.emplace_back([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kLines; ++i) eng::Log("line");
        });

    // Freed right after removal while the loggers run on: a late call would touch freed memory.
    for (int round = 0; round < 20; ++round) {
        auto counter = std::make_unique<std::atomic<int>>(0);
        int id = eng::AddLogListener([c = counter.get()](const eng::LogEvent&) { c->fetch_add(1); });
        go = true;
        // Must return only once no other thread is inside the listener, since the counter it
        // writes to is freed on the next line.
        eng::RemoveLogListener(id);
        counter.reset();
    }
    for (auto& t : loggers) t.join();
    // 4 * 300 = 1200: the listener that stays must neither lose nor repeat a line while others
    // come and go.
    EXPECT_EQ(all.load(), kThreads * kLines);
}

}  // namespace
