/*
 * Drives the dress-painting editor from opening to saving, partly through its pointer handlers and
 * partly through simulated taps and drags, then checks the pixels, objects, log lines and files
 * that result. Painting works by uncovering: a material is laid as a layer over the paper, and the
 * brush raises that layer's alpha, which RevealedCount and Alpha read back. The next button ends
 * painting and fills the item list with stickers, and putOn then captures the paper into a design
 * for the doll. Strokes are aimed in texture columns and rows, stickers in units from the paper's
 * centre.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/GameManager.h"
#include "core/UIModel.h"
#include "diy_fixture.h"
#include "dressing/UIDIY.h"
#include "dressing/UIDIYDye.h"
#include "dressing/UIDIYDyeItem.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"

namespace {

using dressingtest::DiyTest;

constexpr int kCentreColumn = 300, kCentreRow = 500;  // inside every template's dress

class UIDIYDyeTest : public DiyTest {
protected:
    // Returns the layers in child order, so back() is the one laid last. Children already marked
    // for destruction are skipped, because they can still be in the list until they are really
    // removed.
    static std::vector<eng::RawImage*> Layers(UIDIYDye& editor) {
        std::vector<eng::RawImage*> out;
        for (const auto& child : editor.rawImage->gameObject().children())
            if (child->name() == "layer" && !child->IsDestroying()) out.push_back(child->GetComponent<eng::RawImage>());
        return out;
    }
    // k counts stickers from 0 and ignores other children: n++ runs only after the name has
    // matched. With a layer, a sticker and another sticker as children, k = 1 gives the third
    // child. The result is null when there are not that many.
    static eng::SceneObject* Sticker(UIDIYDye& editor, std::size_t k) {
        std::size_t n = 0;
        for (const auto& child : editor.rawImage->gameObject().children())
            if (child->name() == "sticker" && n++ == k) return child.get();
        return nullptr;
    }
    // A finger drag from `from` to `to` in steps, then lifted.
    void Drag(eng::Vec2 from, eng::Vec2 to, int steps = 8) {
        // Every event is followed by a frame, so the editor sees a moving finger and not one jump.
        // The last step has t = 1, so the final move lands exactly on the target before the lift;
        // a 60-pixel drag in 8 steps moves 7.5 pixels at a time.
        eng::EventSystem::PointerDown(from.x, from.y);
        Step();
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            eng::EventSystem::PointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            Step();
        }
        eng::EventSystem::PointerUp(to.x, to.y);
        Step();
    }
};

TEST_F(UIDIYDyeTest, TheEditorOpensOnTheChosenTemplateWithTheFirstColourLaid) {
    BootQuiet();
    // The entries stand for templates 2, 3 and 4. With all of them at 1, the tap on the second
    // template below selects it without going through an unlock.
    UIBase::playerData.diyLuck = {1, 1, 1};
    UIBase::LoadPanel(UIPanelType::UIDIY);
    Step(2);
    UIDIY* chooser = UIBase::GetPanel<UIDIY>(UIPanelType::UIDIY);
    ASSERT_NE(chooser, nullptr);
    Tap(&chooser->selectBrnList[1]->gameObject());
    TapIn(UIPanelType::UIDIY, "bg/make");
    Step(2);

    UIDIYDye* editor = UIBase::GetPanel<UIDIYDye>(UIPanelType::UIDIYDye);
    ASSERT_NE(editor, nullptr);
    // SuitIndex counts from 1, while the button list counts from 0: button 1 opens suit 2, and its
    // textures come from the folder of the same number.
    EXPECT_EQ(editor->SuitIndex, 2);
    for (eng::RawImage* picture : {editor->rawImage.Get(), editor->line.Get()})
        EXPECT_EQ(picture->transform().sizeDelta, (eng::Vec2{600, 1000}));
    // The base under the paint is cloth, not a hole; the line over it is the outline alone.
    const auto& base = editor->rawImage->texture;
    const auto& outline = editor->line->texture;
    EXPECT_EQ(base, eng::Resources::LoadTexture("Atlas_Brush/2/0"));
    EXPECT_EQ(outline, eng::Resources::LoadTexture("Atlas_Brush/2/line"));
    ASSERT_TRUE(base->Valid() && outline->Valid());
    // Reads the fourth byte of a four-byte pixel, with rows stored one after another. In a texture
    // 600 wide, (5, 5) is byte (5 * 600 + 5) * 4 + 3 = 12023.
    auto alphaAt = [](const eng::Texture& t, int x, int y) { return t.pixels[(std::size_t(y) * t.width + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(*base, 300, 600), 255);
    EXPECT_EQ(alphaAt(*outline, 300, 600), 0);
    EXPECT_EQ(alphaAt(*base, 5, 5), 0);
    const std::vector<eng::RawImage*> layers = Layers(*editor);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->texture, editor->targetTexture);
    EXPECT_EQ(editor->targetTexture->path, "Atlas_Brush/2/1");
    EXPECT_EQ(layers[0]->color, (eng::Color{0xee / 255.f, 0x4c / 255.f, 0x47 / 255.f, 1}));
    // The first colour is already laid and selected, yet none of it shows: a new layer starts
    // fully hidden until the brush uncovers it.
    EXPECT_EQ(RevealedCount(*editor), 0);
    EXPECT_EQ(editor->indexss, 1);
    EXPECT_EQ(ItemButton(*editor, 1)->GetChild(0)->GetComponent<eng::Image>()->sprite, editor->itemSelect);
    EXPECT_EQ(ItemButton(*editor, 2)->GetChild(0)->GetComponent<eng::Image>()->sprite, editor->itemNomal);
    EXPECT_EQ(editor->trfList.size(), static_cast<std::size_t>(GameManager::purityAtlas->spriteCount()));
}

TEST_F(UIDIYDyeTest, ADabRevealsOnlyTheDressAndOnlyOnce) {
    BootQuiet();
    UIDIYDye& editor = OpenEditor(0);
    struct Case {
        const char* name;
        int column, row;
        float brush;
        bool reveals;
    };
    // The cases share one editor, so their order matters: the second finds its pixels already
    // uncovered by the first. The brush of 0 is tried 100 rows away, on fresh cloth, so that
    // earlier paint cannot be the reason why nothing is revealed.
    for (const Case& c : {Case{"inside the dress", kCentreColumn, kCentreRow, 10, true},
                          Case{"the same place again", kCentreColumn, kCentreRow, 10, false},
                          Case{"outside the dress's shape", 12, 12, 10, false},
                          Case{"outside the paper", -400, kCentreRow, 10, false},
                          Case{"a brush of 0", kCentreColumn, kCentreRow + 100, 0, false}}) {
        SCOPED_TRACE(c.name);
        SetBrush(editor, c.brush);
        const int before = RevealedCount(editor);
        editor.OnPointerDown(PixelToScreen(editor, c.column, c.row));
        editor.OnPointerUp();
        EXPECT_EQ(RevealedCount(editor) > before, c.reveals);
        if (c.reveals) {
            EXPECT_EQ(Alpha(editor, c.column, c.row), 255);
            // A round brush: the square's corner stays hidden.
            EXPECT_EQ(Alpha(editor, c.column + 9, c.row + 9), 0);
            EXPECT_EQ(Alpha(editor, c.column + 6, c.row), 255);
        }
    }
}

TEST_F(UIDIYDyeTest, DragsPaintAlongTheStrokeAndTinyMovesNever) {
    BootQuiet();
    UIDIYDye& editor = OpenEditor(0);
    SetBrush(editor, 8);
    const eng::Vec2 start = PixelToScreen(editor, kCentreColumn - 40, kCentreRow);

    // 0.4 pixel per move never leaves the first dab.
    editor.OnPointerDown(start);
    const int afterPress = RevealedCount(editor);
    // The moves add up to 20 pixels, far beyond a brush of 8. An unchanged count therefore shows
    // that moves too small to paint are not summed up into a stroke.
    for (int i = 1; i <= 50; ++i) editor.OnDrag({start.x + 0.4f * i, start.y});
    editor.OnPointerUp();
    EXPECT_EQ(RevealedCount(editor), afterPress);

    // One 30-pixel move paints the whole way, not only at its ends.
    const eng::Vec2 from = PixelToScreen(editor, kCentreColumn - 15, kCentreRow + 60);
    editor.OnPointerDown(from);
    // The first drag after a press only sets where the stroke starts and paints no stroke yet.
    // Repeating the press point makes the start and the bending point the same, so the next move
    // gives a straight line.
    editor.OnDrag(from);
    editor.OnDrag({from.x + 30, from.y});
    editor.OnPointerUp();
    for (int dx = 0; dx <= 30; ++dx) EXPECT_EQ(Alpha(editor, kCentreColumn - 15 + dx, kCentreRow + 60), 255) << dx;

    // A real finger on the paper paints as well.
    const int before = RevealedCount(editor);
    // Goes through the event system instead of calling the handlers, so it also proves that the
    // paper receives pointer events. Column +30, checked below, is halfway along the drag.
    Drag(PixelToScreen(editor, kCentreColumn, kCentreRow + 150), PixelToScreen(editor, kCentreColumn + 60, kCentreRow + 150));
    EXPECT_GT(RevealedCount(editor), before);
    EXPECT_EQ(Alpha(editor, kCentreColumn + 30, kCentreRow + 150), 255);
}

// Press at P, move to A (no paint yet), then to B: the stroke runs from A to B and bends
// toward P. Its halfway point is a quarter of A, half of P and a quarter of B.
TEST_F(UIDIYDyeTest, ACurvedStrokeBendsTowardThePointBefore) {
    BootQuiet();
    UIDIYDye& editor = OpenEditor(0);
    // The brush must stay thin: the checks below tell two nearby curves apart, and a wide stroke
    // would cover the points that have to remain hidden.
    SetBrush(editor, 3);
    const int c = kCentreColumn, r = kCentreRow;
    editor.OnPointerDown(PixelToScreen(editor, c - 60, r));  // P
    editor.OnDrag(PixelToScreen(editor, c, r));              // A
    // Relative to A, P is (-60, 0) and B is (0, -60). Halfway, the stroke is at x = 0.5 * -60 =
    // -30 and y = 0.25 * -60 = -15, the first point checked. At t 0.2 it is at (-19.2, -2.4),
    // which rounds to the second.
    editor.OnDrag(PixelToScreen(editor, c, r - 60));         // B
    editor.OnPointerUp();

    // On the curve: t 0.5 and t 0.2 (0.64 A + 0.32 P + 0.04 B), and the stroke's ends.
    for (auto [column, row] : {std::pair{c - 30, r - 15}, {c - 19, r - 2}, {c, r}, {c, r - 60}})
        EXPECT_EQ(Alpha(editor, column, row), 255) << column - c << "," << row - r;
    // Where the curve would lie with the weights of P and A swapped (t 0.5, 0.2, 0.8, 0.7).
    for (auto [column, row] : {std::pair{c - 15, r - 15}, {c - 38, r - 2}, {c - 2, r - 38}, {c - 5, r - 29}})
        EXPECT_EQ(Alpha(editor, column, row), 0) << column - c << "," << row - r;
}

TEST_F(UIDIYDyeTest, PatternsAndCleanStackNewLayers) {
    BootQuiet();
    // The list holds the numbers of the unlocked patterns, so item 3 is open while item 2 keeps
    // its lock.
    UIBase::playerData.veinLock = {3};
    UIDIYDye& editor = OpenEditor(0);
    TapIn(UIPanelType::UIDIYDye, "tabs/patterns");
    Step();
    ASSERT_EQ(editor.trfList.size(), static_cast<std::size_t>(GameManager::veinAtlas->spriteCount()));
    EXPECT_TRUE(ItemButton(editor, 2)->GetComponent<UIDIYDyeItem>()->Locked());
    EXPECT_FALSE(ItemButton(editor, 3)->GetComponent<UIDIYDyeItem>()->Locked());

    Tap(ItemButton(editor, 3));
    ASSERT_EQ(Layers(editor).size(), 2u);
    // A pattern's texture number is one above its item number, 3 + 1 = 4, because texture 1 is the
    // plain layer that the colours and clean use.
    EXPECT_EQ(editor.targetTexture->path, "Atlas_Brush/1/4");
    EXPECT_EQ(Layers(editor).back()->color, eng::Color::White());

    // Clean lays the plain colour layer over everything; nothing is removed.
    TapIn(UIPanelType::UIDIYDye, "clean");
    // The three layers are the opening colour, the pattern and the plain one on top. Code that
    // needs the current layer has to take the last, not the first.
    ASSERT_EQ(Layers(editor).size(), 3u);
    EXPECT_EQ(editor.targetTexture->path, "Atlas_Brush/1/1");
    EXPECT_EQ(Layers(editor).back()->color, eng::Color::White());
    EXPECT_EQ(editor.indexss, 0);
}

TEST_F(UIDIYDyeTest, LockedMaterialsUnlockThroughAVideo) {
    struct Case {
        const char* name;
        bool isjl;
        bool ready;
        bool unlocks;
    };
    for (const Case& c : {Case{"videos bought off", true, true, true}, Case{"a rewarded video", false, true, true},
                          Case{"no video ready", false, false, false}}) {
        SCOPED_TRACE(c.name);
        sdk_->ClearCalls();
        Configure({{"rewarded", {{"ready", c.ready}}}});
        BootQuiet();
        UIBase::playerData.isjl = c.isjl;
        // Set in memory only and not written to disk, which is what makes the saved list tell the
        // cases apart: an unlock saves {2, 3}, while a failed one saves nothing and the file still
        // has an empty list.
        UIBase::playerData.purecolorLock = {2};  // one colour unlocked before
        UIDIYDye& editor = OpenEditor(0);
        ASSERT_TRUE(ItemButton(editor, 3)->GetComponent<UIDIYDyeItem>()->Locked());
        Tap(ItemButton(editor, 3));
        Settle();

        EXPECT_EQ(ItemButton(editor, 3)->GetComponent<UIDIYDyeItem>()->Locked(), !c.unlocks);
        EXPECT_EQ(Saved().purecolorLock, c.unlocks ? (std::vector<std::int32_t>{2, 3}) : std::vector<std::int32_t>{});
        EXPECT_EQ(CallsWith("Event", "DIY_unlockpaintbrush, 2"), c.unlocks ? 1u : 0u);
        // The condition groups as (!isjl && ready) ? 1 : 0, so a video is expected only in the
        // middle case. With isjl set, the material unlocks without one.
        EXPECT_EQ(CallsWith("ShowRewardVideoAd", "purity"), !c.isjl && c.ready ? 1u : 0u);
        // A successful unlock also selects the colour and lays its layer at once, without a second
        // tap. A failed one leaves colour 1 selected and the single layer in place.
        EXPECT_EQ(editor.indexss, c.unlocks ? 3 : 1);
        EXPECT_EQ(Layers(editor).size(), c.unlocks ? 2u : 1u);
        if (c.unlocks) {
            EXPECT_EQ(Layers(editor).back()->color, (eng::Color{0xac / 255.f, 0x39 / 255.f, 0xec / 255.f, 1}));
        }
        EXPECT_EQ(eng::engine().Find("tips") != nullptr, !c.unlocks);
        // Starts the next case from an empty data folder; otherwise the colour unlocked here would
        // be read back from the save.
        ShutdownAndWipe();
    }
}

TEST_F(UIDIYDyeTest, StickersStayOnTheDressOrHopAwayAndVanish) {
    BootQuiet();
    UIDIYDye& editor = OpenEditor(0);
    TapIn(UIPanelType::UIDIYDye, "nextBtn");
    EXPECT_FALSE(editor.nextBtn->gameObject().activeSelf());
    EXPECT_TRUE(editor.putOn->gameObject().activeSelf());
    EXPECT_FALSE(editor.clean->gameObject().activeSelf());
    for (const auto& tab : editor.listBtn) EXPECT_FALSE(tab->gameObject().activeSelf());
    ASSERT_EQ(editor.trfList.size(), static_cast<std::size_t>(GameManager::DIY_pet->spriteCount()));

    // Painting is over: a stroke on the paper reveals nothing.
    const int revealed = RevealedCount(editor);
    // The same kind of drag uncovers paint in the stroke test, so the unchanged count comes from
    // the switch to stickers and not from a missed paper.
    Drag(PixelToScreen(editor, kCentreColumn, kCentreRow + 100), PixelToScreen(editor, kCentreColumn + 80, kCentreRow + 100));
    EXPECT_EQ(RevealedCount(editor), revealed);

    // A sticker appears on the paper's centre and stays where it is dropped on the dress.
    Tap(ItemButton(editor, 1));
    eng::SceneObject* kept = Sticker(editor, 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(UIDIYDye::SelectItrem.Get(), kept);
    EXPECT_EQ(kept->transform().localPosition(), (eng::Vec3{0, 0, 0}));
    const eng::Vec2 onDress = PaperToScreen(editor, {60, -200});
    // A new sticker sits at (0, 0), so the drag has to start there to pick it up. The sticker then
    // follows to the drop point, with half a unit allowed for rounding between screen and paper.
    Drag(PaperToScreen(editor, {0, 0}), onDress);
    const eng::Vec3 at = kept->transform().localPosition();
    EXPECT_NEAR(at.x, 60, 0.5);
    EXPECT_NEAR(at.y, -200, 0.5);

    // Dropped with the pointer off the paper, it fades and is gone, whatever it still covers.
    Tap(ItemButton(editor, 5));
    eng::SceneObject* leaving = Sticker(editor, 1);
    ASSERT_NE(leaving, nullptr);
    // This is 20 units beyond the paper's right edge: for a width of 600, x = 300 + 20 = 320.
    const eng::Vec2 offPaper = PaperToScreen(editor, {float(editor.mWidth / 2 + 20), 0});
    Drag(PaperToScreen(editor, {0, 0}), offPaper);
    // The Ref turns false once the object is destroyed, which a raw pointer cannot show. The
    // sticker must still exist, partly faded, after 0.3 s, and be gone after 1 s in all; check the
    // Ref before using the raw pointer.
    eng::Ref<eng::SceneObject> gone(leaving);
    StepSeconds(0.3);
    ASSERT_TRUE(gone);
    EXPECT_LT(leaving->GetComponent<eng::Image>()->color.a, 1);
    StepSeconds(0.7);
    EXPECT_FALSE(gone);
    EXPECT_NE(Sticker(editor, 0), nullptr);
}

TEST_F(UIDIYDyeTest, DressUpSavesTheDesignOverTheDollsDress) {
    WithRenderer();
    BootQuiet();
    UIBase::playerData.iscp = true;
    UIBase::RemovePanel(UIPanelType::UIAttire);  // opened from the main screen
    Step();
    UIDIYDye& editor = OpenEditor(3);
    SetBrush(editor, 30);
    editor.OnPointerDown(PixelToScreen(editor, kCentreColumn, kCentreRow));
    editor.OnPointerUp();
    // Read while the editor is open, because the panel and its transform are gone by the time the
    // design is checked.
    const eng::Vec3 home = editor.rawImage->transform().localPosition();
    TapIn(UIPanelType::UIDIYDye, "nextBtn");
    TapIn(UIPanelType::UIDIYDye, "putOn");
    // The editor closes once its design is written, in wall time: each frame waits for it.
    ASSERT_TRUE(StepUntil(
        [] {
            eng::Files::WaitForWrites();
            return !UIBase::GetPanelObject(UIPanelType::UIDIYDye);
        },
        1.0));

    const std::shared_ptr<eng::Texture> design = eng::Resources::LoadPngFile(UIDIY::DesignPath(4));
    ASSERT_TRUE(design);
    ASSERT_EQ(design->width, 1080);
    ASSERT_EQ(design->height, 1920);
    // The paper went down by template 4's offset (1, -393): its painted centre is there now.
    const int x = int(540 + home.x - (-1)), y = int(960 - (home.y - 393));
    // The design's centre is (540, 960) and its rows grow downward, so x is added and y
    // subtracted. With the paper at (0, 0) the painted spot would be column 540 + 1 = 541, row 960
    // + 393 = 1353.
    const eng::Color painted = design->GetPixel(x, y);
    EXPECT_GT(painted.a, 0.9f);
    // The opening colour has red 0xee / 255, about 0.93, and green 0x4c / 255, about 0.30. The
    // limits leave room for blending but still demand a clearly red pixel.
    EXPECT_GT(painted.r, 0.8f);
    EXPECT_LT(painted.g, 0.45f);
    // Only the design: no panel, button or background of the UI canvas.
    for (auto [px, py] : {std::pair{5, 5}, std::pair{1075, 1915}, std::pair{540, 1880}, std::pair{60, 60}})
        EXPECT_EQ(design->GetPixel(px, py).a, 0) << px << "," << py;

    ASSERT_NE(Screen(), nullptr);
    eng::Image* dress = Doll().Layer(ModelType::Dress);
    EXPECT_TRUE(dress->gameObject().activeSelf());
    ASSERT_TRUE(dress->sprite && dress->sprite->texture);
    EXPECT_EQ(dress->sprite->texture->width, 1080);
    // The canvas must be back on the main camera after the capture, or the interface would no
    // longer be drawn where the player sees it.
    EXPECT_EQ(Find("CanvasUI")->GetComponent<eng::Canvas>()->RenderCamera(), eng::Camera::FindByName("Main Camera"));
    Snapshot("diy_design_on_doll");
}

TEST_F(UIDIYDyeTest, ACaptureThatCannotDrawKeepsTheEditorAndItsWork) {
    BootQuiet();  // no renderer: the capture camera cannot draw
    UIBase::playerData.iscp = true;
    UIDIYDye& editor = OpenEditor(0);
    SetBrush(editor, 10);
    editor.OnPointerDown(PixelToScreen(editor, kCentreColumn, kCentreRow));
    const int revealed = RevealedCount(editor);
    TapIn(UIPanelType::UIDIYDye, "nextBtn");
    TapIn(UIPanelType::UIDIYDye, "putOn");
    Step(3);
    // Compares addresses, so an editor that was closed and opened again would not pass: the
    // player's work lives in this very instance.
    ASSERT_EQ(UIBase::GetPanel<UIDIYDye>(UIPanelType::UIDIYDye), &editor);
    EXPECT_EQ(RevealedCount(editor), revealed);
    EXPECT_FALSE(std::filesystem::exists(UIDIY::DesignPath(1)));
    EXPECT_EQ(log_.Count("design 1 not saved"), 1);
    // The camera has to be restored on the failing path too, since the editor stays open and in
    // use.
    EXPECT_EQ(Find("CanvasUI")->GetComponent<eng::Canvas>()->RenderCamera(), eng::Camera::FindByName("Main Camera"));
}

}  // namespace
