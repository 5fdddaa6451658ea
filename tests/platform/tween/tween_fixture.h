/*
 * Gives tween tests an engine, an object to move and a record of log messages, with Run advancing
 * time and Logged searching that record.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/tweens.h"

namespace eng {

// A fresh engine with one object to move; frames are stepped by hand on virtual time.
class TweenFixture : public ::testing::Test {
protected:
    TweenFixture() {
        SetLogEchoLevel(LogKind::Assert);
        logId_ = AddLogListener([this](const LogEvent& e) { logs.push_back(e.message); });
    }
    ~TweenFixture() override { RemoveLogListener(logId_); }

    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    bool Logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // Declaration order matters: mover is created from engine, and tf refers into mover. Since
    // logs is destroyed before engine, the listener is removed in the destructor body, ahead of
    // both.
    Engine engine;
    SceneObject* mover = engine.CreateObject("Mover");
    Transform& tf = mover->transform();
    std::vector<std::string> logs;

private:
    int logId_ = 0;
};

}  // namespace eng
