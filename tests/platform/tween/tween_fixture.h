#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/tweens.h"
#include "tests/support/log_capture.h"

namespace eng {

// A fresh engine with one object to move; frames are stepped by hand on virtual time.
class TweenFixture : public ::testing::Test {
protected:
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    bool Logged(const std::string& part) const { return log.Has(part); }

    testsupport::LogCapture log;
    Engine engine;
    SceneObject* mover = engine.CreateObject("Mover");
    Transform& tf = mover->transform();
};

}  // namespace eng
