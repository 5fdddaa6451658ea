#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/text.h"
#include "platform/ui/ui.h"
#include "tests/support/log_capture.h"

namespace widgettest {

// A fresh engine with one overlay canvas filling a 1080x1920 screen at scale 1: canvas units
// are screen pixels and the canvas centre is the screen point (540, 960). Headless: no
// renderer, virtual time, log lines collected instead of printed.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() {
        eng::Screen::SetSize(1080, 1920);
        eng::RegisterUiComponents();
        engine_ = std::make_unique<eng::Engine>();
        canvasObject = engine_->CreateObject("Canvas");
        canvasObject->AddComponent<eng::Canvas>();
        canvasObject->AddComponent<eng::CanvasScaler>();
        Step();
    }
    ~WidgetTest() override {
        eng::EventSystem::Reset();
        engine_.reset();
        eng::TextEngine::Shutdown();  // fonts opened by texts would otherwise count as leaks
        eng::Screen::SetSize(0, 0);
    }

    eng::Engine& engine() { return *engine_; }
    double Now() const { return engine_->Time().time; }
    void Step(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) engine_->Step(dt);
    }
    // Steps frames of `dt` until `seconds` more have passed.
    void Run(double seconds, float dt = 1.0f / 60) {
        const double end = Now() + seconds - 1e-6;
        while (Now() < end) engine_->Step(dt);
    }

    // A child rect centred on its parent's centre, offset by `pos`.
    eng::SceneObject* Box(eng::SceneObject* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size) {
        eng::SceneObject* o = engine_->CreateObject(name, parent);
        o->transform().anchoredPosition = pos;
        o->transform().sizeDelta = size;
        return o;
    }

    // A press this frame and a release the next, as a finger taps (screen pixels).
    void Tap(eng::Vec2 p, eng::InputButton button = eng::InputButton::Left) {
        eng::EventSystem::PointerDown(p.x, p.y, 0, button);
        Step();
        eng::EventSystem::PointerUp(p.x, p.y);
        Step();
    }

    int LogCount(std::string_view part) const { return log_.Count(part); }

    eng::SceneObject* canvasObject = nullptr;

private:
    testsupport::LogCapture log_;
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace widgettest
