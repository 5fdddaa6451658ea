#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/InformationManager.h"
#include "dressing/DressingComponents.h"
#include "dressing/UIMain.h"
#include "dressing/UIPet.h"
#include "platform/files/files.h"
#include "platform/ui/image.h"
#include "tests/support/game_fixture.h"

namespace maintest {

namespace fs = std::filesystem;

// The whole game on the main screen: booted as the player meets it, then every panel that
// opens over it at start-up (dress-up screen, lucky draw...) is put away.
class MainTest : public testsupport::GameTest {
protected:
    void BootMain() {
        RegisterDressingComponents();
        Boot();
        PutOthersAway();
    }
    // Every panel but the main screen (and `keep`) is put away.
    void PutOthersAway(UIPanelType keep = UIPanelType::UIMain) {
        StepSeconds(0.2);  // the launch check has run
        std::vector<UIPanelType> others;
        for (const auto& [type, panel] : UIBase::PanelList)
            if (type != UIPanelType::UIMain && type != keep) others.push_back(type);
        for (UIPanelType type : others) UIBase::RemovePanel(type);
        Step(3);
        ASSERT_NE(Main(), nullptr);
    }
    eng::SceneObject* Main() { return UIBase::GetPanelObject(UIPanelType::UIMain); }
    UIMain& Panel() { return *UIBase::GetPanel<UIMain>(UIPanelType::UIMain); }
    eng::SceneObject* At(const std::string& path) { return Main() ? Main()->FindChild(path) : nullptr; }
    void TapMain(const std::string& path) {
        eng::SceneObject* o = At(path);
        ASSERT_NE(o, nullptr) << path;
        Tap(o);
    }
    // Live (not dying) children of the palette and of the stage.
    std::vector<eng::SceneObject*> Cells() { return Live(UIMain::content.Get()); }
    std::vector<eng::SceneObject*> Stickers() {
        std::vector<eng::SceneObject*> all = Live(&UIMain::Photobg->gameObject());
        if (!all.empty()) all.erase(all.begin());  // the effect image
        return all;
    }
    static std::vector<eng::SceneObject*> Live(eng::SceneObject* parent) {
        std::vector<eng::SceneObject*> out;
        if (parent)
            for (const auto& c : parent->children())
                if (!c->IsDestroying()) out.push_back(c.get());
        return out;
    }
    void ShowTabNow(const std::string& tab) {
        TapMain("di_bg/tag/" + tab);
        StepSeconds(0.5);
    }

    // Screen point of a world point of the main canvas, and pointer gestures there.
    eng::Vec2 ScreenOf(eng::SceneObject& o, eng::Vec2 world) {
        eng::Canvas* canvas = o.GetComponentInParent<eng::Canvas>();
        return eng::RectTransformUtility::WorldToScreenPoint(canvas->RenderCamera(), eng::Vec3(world));
    }
    eng::Vec2 CentreOf(eng::SceneObject& o) {
        eng::Vec2 c[4];
        o.transform().GetWorldCorners(c);
        // Corners 0 and 2 are diagonal, so their midpoint is the centre even of a rotated object.
        return ScreenOf(o, (c[0] + c[2]) * 0.5f);
    }
    void Press(eng::Vec2 p) {
        eng::EventSystem::PointerDown(p.x, p.y);
        Step();
    }
    void Move(eng::Vec2 p) {
        eng::EventSystem::PointerMove(p.x, p.y);
        Step();
    }
    void Release(eng::Vec2 p) {
        eng::EventSystem::PointerUp(p.x, p.y);
        Step();
    }
    void TapAt(eng::Vec2 p) {
        Press(p);
        Release(p);
    }

    // A saved doll as the save flow leaves it: a 1080x1920 photo and its record.
    std::string SaveDoll(int number, const std::string& name) {
        const std::string folder = InformationManager::PhonePatg();
        EXPECT_TRUE(eng::Files::MakeFolders(folder));
        const std::string path = folder + "/" + std::to_string(number) + ".png";
        WritePhoto(path);
        ItemData doll;
        doll.body = "16.1&Atlas_Apparel/Body";
        doll.path = path;
        doll.name = name;
        PlayerData record;
        // Starting from the record on disk lets repeated calls add dolls to it.
        if (std::optional<PlayerData> old = LoadPlayerData(data())) record = *old;
        // The key is one above the photo's number: 0.png goes under "1", and indexPhone becomes at
        // least 1.
        record.ListData.Insert(std::to_string(number + 1), doll);
        record.indexPhone = std::max(record.indexPhone, number + 1);
        EXPECT_TRUE(SavePlayerData(data(), record));
        return path;
    }
    static void WritePhoto(const std::string& path) {
        eng::Texture photo(1080, 1920);
        // A coloured block, x 201 to 879 and y 301 to 1699, on a white ground.
        for (int y = 0; y < photo.height; ++y)
            for (int x = 0; x < photo.width; ++x)
                photo.SetPixel(x, y, x > 200 && x < 880 && y > 300 && y < 1700 ? eng::Color{0.9f, 0.5f, 0.7f, 1}
                                                                                  : eng::Color{1, 1, 1, 1});
        ASSERT_TRUE(eng::Resources::SavePngFile(photo, path));
    }

    // Needs WithRenderer before the boot, as the picture is read back from the renderer; name
    // carries its own extension.
    void Shot(const std::string& name) {
        Step(2);
        eng::Texture shot;
        ASSERT_TRUE(eng::Renderer::Get().ReadScreen(shot));
        ASSERT_TRUE(eng::Resources::SavePngFile(shot, std::string(PD_BINARY_DIR) + "/" + name));
    }
};

}  // namespace maintest
