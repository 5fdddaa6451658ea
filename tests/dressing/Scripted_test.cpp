#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "app/script.h"
#include "tests/support/game_fixture.h"

namespace {

using testsupport::GameTest;

// Plays a script file against the game, as the game binary's --script does.
class ScriptedTest : public GameTest, public ScriptHost {
protected:
    // Script points count y down from the top of the 1920-pixel screen while the event system
    // counts up from the bottom, so a script y of 100 goes in as 1820.
    void PointerDown(float x, float y) override { eng::EventSystem::PointerDown(x, 1920 - y); }
    void PointerMove(float x, float y) override { eng::EventSystem::PointerMove(x, 1920 - y); }
    void PointerUp(float x, float y) override { eng::EventSystem::PointerUp(x, 1920 - y); }
    std::optional<std::pair<float, float>> CentreOf(const std::string& path) override {
        eng::SceneObject* o = Find(path);
        eng::Canvas* canvas = o ? o->GetComponentInParent<eng::Canvas>() : nullptr;
        if (!canvas) return std::nullopt;
        eng::Vec2 corners[4];
        o->transform().GetWorldCorners(corners);
        // Corners 0 and 2 are diagonal opposites, so their mean is the centre whatever the pivot.
        const eng::Vec2 p = eng::RectTransformUtility::WorldToScreenPoint(
            canvas->RenderCamera(), eng::Vec3((corners[0] + corners[2]) * 0.5f));
        return std::pair{p.x, 1920 - p.y};
    }
    bool Screenshot(const std::string& file) override {
        eng::Texture shot;
        return eng::Renderer::Get().ReadScreen(shot) && eng::Resources::SavePngFile(shot, (data() / file).string());
    }

    // Runs until the script quits; false with the runner's error. This fixture holds the
    // dressing screens only and closes the first-launch pop-ups itself: the script's taps
    // on them are for the whole game (the game binary's test plays those).
    bool Play(const std::string& scriptFile) {
        std::ifstream in(scriptFile);
        std::string text, line;
        while (std::getline(in, line))
            if (!line.starts_with("tap CanvasUI/UILuckdraw/") && !line.starts_with("tap CanvasUI/UIDesire/") &&
                !line.starts_with("tap CanvasUI/UIWardrobe/"))
                text += line + "\n";
        ScriptParse parsed = ParseScript(text);
        if (!parsed.ok()) return error_ = parsed.error, false;
        ScriptRunner runner(std::move(parsed.commands));
        for (int frame = 0; frame < 60 * 30 && !runner.quitRequested() && !runner.finished(); ++frame) {
            if (!runner.Tick(engine_->Time().time, *this)) return error_ = runner.error(), false;
            Step();
        }
        return true;
    }
    std::string error_;
};

TEST_F(ScriptedTest, TappingATabAndThreeItemsDressesTheDollOnScreen) {
    WithRenderer();
    Boot();
    ASSERT_TRUE(Play(std::string(PD_SOURCE_DIR) + "/tests/dressing/dress_three.script")) << error_;
    EXPECT_EQ(Wears(ModelType::Dress), "10.3");
    EXPECT_EQ(Wears(ModelType::Shoes), "13.4");
    EXPECT_EQ(Wears(ModelType::BeforHair), "2.3");
    EXPECT_EQ(Doll().Layer(ModelType::BeforHair)->color,
              Screen()->FindChild("BG/colorbg/color6")->GetComponent<eng::Image>()->color);

    // The shot shows the dress: the middle of the skirt carries the dress's own colour.
    auto shot = eng::Resources::LoadPngFile((data() / "dressed.png").string());
    ASSERT_TRUE(shot && shot->width == 1080 && shot->height == 1920);
    auto dress = Doll().Layer(ModelType::Dress)->sprite;
    ASSERT_TRUE(dress && dress->texture);
    eng::Vec2 corners[4];
    Doll().Layer(ModelType::Dress)->transform().GetWorldCorners(corners);
    // Doll frame pixel (300, 1000) lies inside every long dress; map it to the screen and to
    // the dress's own texture.
    const float fx = 300, fy = 1000;
    // The layer frame is 600 by 1400, so column 300 lies halfway between corners 1 and 2, and row
    // 1000 about 71% of the way from corner 1 down to corner 0. World (0, 0) is the centre of the
    // 1080 by 1920 shot, hence 540 and 960, and y flips because picture rows grow downwards.
    const int sx = static_cast<int>(corners[1].x + (corners[2].x - corners[1].x) * fx / 600 + 540);
    const int sy = static_cast<int>(960 - (corners[1].y + (corners[0].y - corners[1].y) * fy / 1400));
    const eng::Color onScreen = shot->GetPixel(sx, sy);
    // The sprite is cut to its trimmed area, so the trim offset comes off before its place in the
    // texture is added.
    const int tx = dress->x + static_cast<int>(fx - dress->trimOffset.x);
    const int ty = dress->y + static_cast<int>(fy - dress->trimOffset.y);
    const eng::Color inArt = dress->texture->GetPixel(tx, ty);
    ASSERT_GT(inArt.a, 0.9f);
    EXPECT_NEAR(onScreen.r, inArt.r, 0.08f);
    EXPECT_NEAR(onScreen.g, inArt.g, 0.08f);
    EXPECT_NEAR(onScreen.b, inArt.b, 0.08f);
}

}  // namespace
