#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/CoreComponents.h"
#include "dressing/DressingComponents.h"
#include "dressing/UIDIY.h"
#include "dressing/UIDIYDye.h"
#include "platform/ui/camera.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/slider.h"
#include "tests/support/game_fixture.h"

namespace dressingtest {

namespace fs = std::filesystem;

// The game as GameTest boots it, with the closet and DIY screens packed, and helpers to
// reach their widgets and the paper's pixels.
class DiyTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterCoreComponents();
        RegisterDressingComponents();
        // Shared by every editor of a run, as the hint hand's flag is.
        UIDIYDye::isChronography = false;
    }

    // Boots and closes what the promotional rotation may have opened over the dress-up
    // screen, so taps reach the screens under test.
    void BootQuiet() {
        Boot();
        for (UIPanelType t : {UIPanelType::UILuckdraw, UIPanelType::UIDesire, UIPanelType::UISignIn})
            UIBase::RemovePanel(t);
        Step();
    }

    eng::SceneObject* Panel(UIPanelType type) { return UIBase::GetPanelObject(type); }
    void TapIn(UIPanelType type, const std::string& path) {
        eng::SceneObject* panel = Panel(type);
        ASSERT_NE(panel, nullptr) << UIPanelTypeName(type);
        eng::SceneObject* o = panel->FindChild(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        Tap(o);
    }

    // The editor on template index + 1, opened as the chooser opens it; its first frame run.
    UIDIYDye& OpenEditor(int index) {
        UIBase::LoadPanel(UIPanelType::UIDIYDye);
        UIDIYDye* editor = UIBase::GetPanel<UIDIYDye>(UIPanelType::UIDIYDye);
        EXPECT_NE(editor, nullptr);
        editor->InitSetSprite(index);
        Step(2);
        return *editor;
    }

    // Screen point of a point of the paper (its local space, centre origin, y up).
    static eng::Vec2 PaperToScreen(UIDIYDye& editor, eng::Vec2 local) {
        const eng::Vec2 world = editor.uiTex->transform().TransformPoint(local);
        const eng::Vec3 s = editor.MainCamera->WorldToScreenPoint(eng::Vec3(world));
        return {s.x, s.y};
    }
    // Screen point of the centre of texture pixel (column, row from the top) of the paper.
    static eng::Vec2 PixelToScreen(UIDIYDye& editor, int column, int row) {
        return PaperToScreen(editor, {column - editor.mWidth / 2 + 0.5f, (editor.mHeight - 1 - row) - editor.mHeight / 2 + 0.5f});
    }
    static int Alpha(UIDIYDye& editor, int column, int row) {
        return editor.targetTexture->pixels[(std::size_t(row) * editor.mWidth + column) * 4 + 3];
    }
    static int RevealedCount(UIDIYDye& editor) {
        int n = 0;
        const auto& px = editor.targetTexture->pixels;
        for (std::size_t i = 3; i < px.size(); i += 4) n += px[i] != 0;
        return n;
    }
    static void SetBrush(UIDIYDye& editor, float value) {
        eng::Slider* slider = editor.brushSizeSlider.Get();
        ASSERT_NE(slider, nullptr);
        slider->minValue = 0;
        slider->SetValue(value);
    }

    // The item button of number n in the editor's list.
    static eng::SceneObject* ItemButton(UIDIYDye& editor, int n) {
        for (const auto& ref : editor.trfList)
            if (eng::SceneObject* o = ref.Get(); o && o->name() == std::to_string(n)) return o;
        return nullptr;
    }

    std::size_t CallsWith(std::string_view method, std::string_view part) {
        std::size_t n = 0;
        for (const std::string& c : Calls(method)) n += c.find(part) != std::string::npos;
        return n;
    }

    // Writes a design file for template n: a 1080x1920 picture of one colour.
    void WriteDesign(int n, eng::Color colour = {0.2f, 0.6f, 0.9f, 1}) {
        eng::Texture t(1080, 1920);
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) t.SetPixel(x, y, colour);
        fs::create_directories(data() / "DIY");
        ASSERT_TRUE(eng::Resources::SavePngFile(t, UIDIY::DesignPath(n)));
    }

    // Saves the screen as <build>/<name>.png for a look at the layout.
    void Snapshot(const std::string& name) {
        if (!renderer_) return;
        Step();
        eng::Texture shot;
        ASSERT_TRUE(eng::Renderer::Get().ReadScreen(shot));
        ASSERT_TRUE(eng::Resources::SavePngFile(shot, std::string(PD_BINARY_DIR) + "/" + name + ".png"));
    }
};

}  // namespace dressingtest
