/*
 * Renders each developer screen and saves it as a PNG for a person to judge; no pixels are
 * compared. It runs only when the environment variable names a folder, and is skipped before the
 * renderer starts otherwise.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "devpanels_fixture.h"
#include "platform/render/renderer.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "server/devpanels/FPSCounter.h"
#include "server/devpanels/NetworkTest.h"

namespace devpanelstest {
namespace {

// Pictures of the developer screens for a person to look at: set PD_DEV_SHOTS to a folder.
class DevScreens : public DevPanelsTest {
protected:
    void Shot(const std::string& folder, const std::string& name) {
        // Gives the screen three more frames to apply recent changes before the picture is read
        // back.
        for (int i = 0; i < 3; ++i) Frame();
        eng::Texture shot;
        ASSERT_TRUE(eng::Renderer::Get().ReadScreen(shot));
        ASSERT_TRUE(eng::Resources::SavePngFile(shot, folder + "/dev_" + name + ".png"));
    }
};

TEST_F(DevScreens, Pictures) {
    const char* folder = std::getenv("PD_DEV_SHOTS");
    if (!folder) GTEST_SKIP() << "set PD_DEV_SHOTS to a folder to take the pictures";
    eng::RenderConfig rc;
    rc.headless = true;
    ASSERT_TRUE(eng::Renderer::Init(rc));
    eng::TextEngine::Init();

    eng::SceneObject* network = Open("DevNetworkTest");
    network->FindChild("BG/Inputs/userField")->GetComponent<eng::InputField>()->SetText("player-1");
    network->FindChild("BG/Inputs/pwdField")->GetComponent<eng::InputField>()->SetText("secret");
    network->GetComponent<NetworkTest>()->ProgressBar->SetValue(0.4f);
    Shot(folder, "network");
    // Removed at once, so the next picture does not show this screen too.
    engine_->DestroyImmediate(network);

    eng::SceneObject* permission = Open("DevPermission");
    Shot(folder, "permission");
    engine_->DestroyImmediate(permission);

    eng::SceneObject* login = Open("DevLogin");
    Shot(folder, "login");
    engine_->DestroyImmediate(login);

    const bool wasDebug = BrenloFW::FPSCounter::debugBuild;
    // Set before the overlay opens, because outside a debug build it shows nothing.
    BrenloFW::FPSCounter::debugBuild = true;
    eng::SceneObject* fps = Open("DevFPSCounter");
    // One simulated second at 60 frames gives the counter figures to display.
    for (int i = 0; i < 60; ++i) Frame();
    Shot(folder, "fps");
    fps->GetComponent<BrenloFW::FPSCounter>()->StopBenchmark();
    Shot(folder, "fps_results");
    engine_->DestroyImmediate(fps);
    BrenloFW::FPSCounter::debugBuild = wasDebug;

    // The engine and its scene go first, while the renderer they draw with still exists.
    engine_.reset();
    eng::Renderer::Shutdown();
}

}  // namespace
}  // namespace devpanelstest
