/*
 * Loads the Scenes/Main template from the source tree's assets and checks its named objects, their
 * components and links, and the match value that its three canvas scalers get at several screen
 * sizes. The fixture registers the component types and resets the static game state before a scene
 * is loaded. Loading sets GameManager::instance, so a scene has to be gone before the next one is
 * judged.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CoreComponents.h"
#include "core/GameManager.h"
#include "core/SetCameraAndCanvas.h"
#include "core/UIBase.h"
#include "core_test_support.h"
#include "platform/engine/templates.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_system.h"
#include "tests/support/game_statics.h"

namespace {

using coretest::EngineTest;

// The first scene as the app builds it.
class FirstSceneTest : public EngineTest {
protected:
    FirstSceneTest() {
        eng::RegisterUiComponents();
        RegisterCoreComponents();
        // An absolute path from the build, so the test does not depend on the working directory.
        eng::Resources::SetRoots({std::string(PD_SOURCE_DIR) + "/assets"});
        testsupport::ResetGameStatics();
    }
    ~FirstSceneTest() override {
        // The screen size is static and would otherwise carry over into later tests.
        eng::Screen::SetSize(0, 0);
        testsupport::ResetGameStatics();
    }

    eng::SceneObject* Load() { return eng::Templates::Instantiate("Scenes/Main", nullptr); }
};

TEST_F(FirstSceneTest, HoldsTheObjectsTheGameLooksUpByName) {
    ASSERT_NE(Load(), nullptr);
    for (const char* name : {"CanvasMain", "CanvasUI"}) {
        eng::SceneObject* o = engine_.Find(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_NE(o->GetComponent<eng::Canvas>(), nullptr) << name;
        auto* scaler = o->GetComponent<eng::CanvasScaler>();
        ASSERT_NE(scaler, nullptr) << name;
        EXPECT_EQ(scaler->referenceResolution, eng::Vec2(1080, 1920)) << name;
    }
    for (const char* name : {"Main Camera", "Camera2", "Camera3", "Camera4"}) {
        eng::SceneObject* o = engine_.Find(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_NE(o->GetComponent<eng::Camera>(), nullptr) << name;
    }
    EXPECT_NE(engine_.Find("EventSystem"), nullptr);
    EXPECT_EQ(UIBase::UICanvas(), engine_.Find("CanvasUI"));
    EXPECT_EQ(UIBase::CanvasMian(), engine_.Find("CanvasMain"));

    GameManager* gm = GameManager::instance.Get();
    ASSERT_NE(gm, nullptr);
    EXPECT_NE(gm->gameObject().name(), "GameManager");  // that name is the host InitGameManager makes
    EXPECT_GE(gm->gameObject().ChildCount(), 1u);
    EXPECT_EQ(gm->Trf.Get(), engine_.Find("EventSystem"));

    auto* fit = gm->gameObject().GetComponent<SetCameraAndCanvas>();
    ASSERT_NE(fit, nullptr);
    EXPECT_TRUE(fit->canvas && fit->popCanvas && fit->LoadCanvas);
    EXPECT_EQ(&fit->popCanvas->gameObject(), engine_.Find("CanvasUI"));
}

TEST_F(FirstSceneTest, TheScalersMatchHeightFromAnAspectOf059) {
    struct Case {
        int width, height;
        float match;
    };
    // The aspects are 0.59, 0.58, 0.5625 and 0.75. The first lies on the boundary and already
    // matches height.
    const Case cases[] = {{590, 1000, 1}, {580, 1000, 0}, {1080, 1920, 0}, {1536, 2048, 1}};
    for (const Case& c : cases) {
        eng::Screen::SetSize(c.width, c.height);
        eng::SceneObject* scene = Load();
        ASSERT_NE(scene, nullptr);
        auto* fit = scene->GetComponentInChildren<SetCameraAndCanvas>();
        ASSERT_NE(fit, nullptr);
        // 0.5 is neither of the expected values, so a component that did nothing would fail the
        // check.
        for (auto* scaler : {fit->canvas.Get(), fit->popCanvas.Get(), fit->LoadCanvas.Get()}) scaler->matchWidthOrHeight = 0.5f;
        // The new size and the 0.5 must be in place before this frame, which is when the scalers
        // are expected to change.
        Step();
        for (auto* scaler : {fit->canvas.Get(), fit->popCanvas.Get(), fit->LoadCanvas.Get()})
            EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.width << "x" << c.height;
        // Removed at once, so that lookups by name in the next round cannot find this scene's
        // objects.
        engine_.DestroyImmediate(scene);
        // A GameManager host can stand outside the scene, where destroying the scene does not
        // reach it.
        if (eng::SceneObject* host = engine_.Find("GameManager")) engine_.DestroyImmediate(host);
    }
}

}  // namespace
