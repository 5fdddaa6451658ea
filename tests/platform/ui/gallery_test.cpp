/*
 * Builds the widget gallery under the fixture's canvas, steps two frames and checks three things:
 * nothing was logged to the warning capture, the listed widget types each occur at least once, and
 * the language lines draw without missing glyphs. SetUp sets the asset root after the base has
 * made the engine and before the test body builds anything. The capture is a member, so it already
 * exists when SetUp runs and covers engine start as well.
 */
#include "platform/ui/gallery.h"

#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/log_capture.h"

namespace eng::uitest {
namespace {

class GalleryTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Resources::SetRoots({std::string(PD_SOURCE_DIR) + "/assets"});
    }
    void TearDown() override {
        // The cache goes while the engine still exists; the base TearDown then destroys the
        // engine.
        Resources::ClearCache();
        UiTest::TearDown();
    }
    template <class T>
    std::size_t Count(SceneObject& root) {
        return root.GetComponentsInChildren<T>(true).size();
    }
    testsupport::LogCapture problems{LogKind::Warning};
};

TEST_F(GalleryTest, ShowsEveryWidgetAndEveryLanguageWithItsOwnGlyphs) {
    SceneObject* g = BuildGallery(canvasObject);
    ASSERT_NE(g, nullptr);
    Step(2);
    EXPECT_EQ(problems.Lines(), std::vector<std::string>{});

    EXPECT_GT(Count<Image>(*g), 0u);
    EXPECT_GT(Count<RawImage>(*g), 0u);
    EXPECT_GT(Count<Outline>(*g), 0u);
    EXPECT_GT(Count<Mask>(*g), 0u);
    EXPECT_GT(Count<RectMask2D>(*g), 0u);
    EXPECT_GT(Count<ToggleGroup>(*g), 0u);
    EXPECT_GT(Count<Slider>(*g), 0u);
    EXPECT_GT(Count<InputField>(*g), 0u);
    EXPECT_GT(Count<EventTrigger>(*g), 0u);
    EXPECT_GT(Count<CanvasGroup>(*g), 0u);
    EXPECT_GT(Count<VerticalLayoutGroup>(*g), 0u);
    SceneObject* content = g->FindChild("Scroll View/Viewport/Content");
    EXPECT_EQ(content->ChildCount(), 30u);
    // Each copied cell's toggle shows its own mark, not the prototype's.
    SceneObject* cell = content->GetChild(7);
    EXPECT_EQ(cell->FindChild("Toggle")->GetComponent<Toggle>()->graphic.Get(),
              cell->FindChild("Toggle/Checkmark")->GetComponent<Image>());

    SceneObject* languages = g->FindChild("Languages");
    ASSERT_NE(languages, nullptr);
    ASSERT_EQ(languages->ChildCount(), 15u);
    for (std::size_t i = 0; i < languages->ChildCount(); ++i) {
        Text* line = languages->GetChild(i)->GetComponent<Text>();
        const auto layout = line->GetLayout();
        EXPECT_GT(line->GetMesh().size(), 16u) << line->text;
        for (const TextGlyph& glyph : layout->glyphs) EXPECT_FALSE(glyph.missing) << line->text;
    }

    // The widgets are wired: a tap on the button counts.
    Vec2 corners[4];
    g->FindChild("Button")->transform().GetWorldCorners(corners);
    // Corners 0 and 2 are diagonally opposite, so half their sum is the button's centre. Tap
    // spends one frame on the press and one on the release, so the count is up to date when it
    // returns.
    Tap((corners[0] + corners[2]) * 0.5f);
    EXPECT_EQ(g->FindChild("ButtonCount")->GetComponent<Text>()->text, "Clicks: 1");
}

}  // namespace
}  // namespace eng::uitest
