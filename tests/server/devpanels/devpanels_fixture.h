#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/desktop_sdk.h"
#include "platform/device/device.h"
#include "platform/engine/action_queue.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/render/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_system.h"
#include "server/devpanels/DevPanelComponents.h"
#include "tests/server/server_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/screen_point.h"

namespace devpanelstest {

// Log lines in order, from any thread; Clear starts a new case of a table.
class Lines : public testsupport::LogCapture {
public:
    int CountExact(std::string_view line) const {
        const std::vector<std::string> lines = LogCapture::Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Index of the first line holding `part` at or after `from`; -1 when none.
    int Find(std::string_view part, int from = 0) const {
        const std::vector<std::string> lines = LogCapture::Lines();
        for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
            if (lines[i].find(part) != std::string::npos) return i;
        return -1;
    }
};

// The loopback servers, the SDK stand-in with instant answers, and a bare scene (camera,
// event system, a 1080x1920 canvas) to place the developer templates in.
class DevPanelsTest : public servertest::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        eng::Device::SetHeadless(true);
        const std::vector<std::string> roots{std::string(PD_SOURCE_DIR) + "/assets", std::string(PD_BINARY_DIR) + "/art"};
        if (eng::Resources::Roots() != roots) eng::Resources::SetRoots(roots);
        eng::Screen::SetSize(1080, 1920);
        eng::RegisterUiComponents();
        RegisterDevPanelComponents();
        eng::UiSystem::Install();
        eng::SceneObject* scene = eng::Templates::Instantiate("Scenes/Gallery", nullptr);
        ASSERT_NE(scene, nullptr);
        std::vector<eng::SceneObject*> tops;
        for (auto& child : scene->children()) tops.push_back(child.get());
        for (eng::SceneObject* t : tops) t->SetParent(nullptr, true);
        engine_->DestroyImmediate(scene);
        canvas_ = engine_->Find("CanvasUI");
        ASSERT_NE(canvas_, nullptr);
        sdk_ = eng::android::DesktopSdk::Install(dataDir_.string());
        ConfigureSdk({});
    }
    void TearDown() override {
        ServerFixture::TearDown();
        eng::EventSystem::Reset();
        if (sdk_) sdk_->Uninstall();
        sdk_.reset();
        eng::MainThreadQueue().Clear();  // answers for panels of this test's engine
        eng::TextEngine::Shutdown();
        eng::Screen::SetSize(0, 0);
    }

    void ConfigureSdk(eng::Json extra) {
        eng::Json settings = {{"init", {{"delayMs", 0}}}, {"login", {{"delayMs", 0}}}};
        if (extra.is_object()) settings.merge_patch(extra);
        ASSERT_TRUE(sdk_->Configure(settings));
    }

    // RunUntil that also lets the SDK stand-in deliver whatever is due before each frame: its
    // answers come from its own thread, and frames alone take no real time.
    bool UntilWithSdk(const std::function<bool()>& done, int maxFrames = 2000) {
        return RunUntil([&] {
            sdk_->WaitIdle();
            return done();
        }, maxFrames);
    }

    // A template under the canvas, after its first frame.
    eng::SceneObject* Open(const std::string& name) {
        eng::SceneObject* panel = eng::Templates::Instantiate("UIPrefab/" + name, canvas_);
        EXPECT_NE(panel, nullptr) << name;
        Frame();
        return panel;
    }
    void Frame() { engine_->Step(1.0f / 60); }

    // A finger tap at the on-screen centre of the object at `path` under `root`.
    void Tap(eng::SceneObject* root, const std::string& path) {
        eng::SceneObject* object = root ? root->FindChild(path) : nullptr;
        ASSERT_NE(object, nullptr) << path;
        const std::optional<eng::Vec2> p = testsupport::ScreenCentreOf(*object);
        ASSERT_TRUE(p) << path << " is on no canvas";
        eng::EventSystem::PointerDown(p->x, p->y);
        Frame();
        eng::EventSystem::PointerUp(p->x, p->y);
        Frame();
    }

    // The address of a file served by the loopback static host.
    std::string StaticUrl(const std::string& name) const {
        return "http://game." + server_->domain() + "/uploadfiles/" + eng::Device::AppIdentifier() + "/" + name;
    }

    Lines lines_;
    eng::SceneObject* canvas_ = nullptr;
    std::shared_ptr<eng::android::DesktopSdk> sdk_;
};

}  // namespace devpanelstest
