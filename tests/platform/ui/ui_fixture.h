#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/ui.h"

namespace eng::uitest {

// A fresh engine with one overlay canvas filling a 1080x1920 screen (scale 1, so canvas
// units are screen pixels and the canvas centre is (540, 960)). No renderer: raycasts and
// layout only need the screen size.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogEchoLevel(LogKind::Error);
        Screen::SetSize(1080, 1920);
        RegisterUiComponents();
        engine_ = std::make_unique<Engine>();
        canvasObject = engine_->CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<CanvasScaler>();
        Step();
    }
    void TearDown() override {
        EventSystem::Reset();
        engine_.reset();
        Screen::SetSize(0, 0);
        TextEngine::Shutdown();
    }

    Engine& engine() { return *engine_; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step(1.0f / 60);
    }

    // A child rect centred on its parent's centre, offset by `pos`.
    SceneObject* Box(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
        SceneObject* o = engine_->CreateObject(name, parent);
        o->transform().anchoredPosition = pos;
        o->transform().sizeDelta = size;
        return o;
    }
    template <class G = Image>
    G* Graphic(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
        return Box(parent, name, pos, size)->AddComponent<G>();
    }

    // A press this frame, a release the next, as a finger taps.
    void Tap(Vec2 p) {
        EventSystem::PointerDown(p.x, p.y);
        Step();
        EventSystem::PointerUp(p.x, p.y);
        Step();
    }
    // Down, `steps` moves to `to`, up; one frame each.
    void Drag(Vec2 from, Vec2 to, int steps = 5) {
        EventSystem::PointerDown(from.x, from.y);
        Step();
        for (int i = 1; i <= steps; ++i) {
            const Vec2 p = from + (to - from) * (static_cast<float>(i) / steps);
            EventSystem::PointerMove(p.x, p.y);
            Step();
        }
        EventSystem::PointerUp(to.x, to.y);
        Step();
    }

    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    static constexpr Vec2 kCentre{540, 960};

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace eng::uitest
