/*
 * Boots the game with rendering on, opens the wishing, suit, setting, rate and store panels one
 * after another and saves a PNG of each into the build folder. The pictures are not compared with
 * anything. The verdict comes from the log, which must hold no line about a part a template lacks
 * and none naming these panels.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/renderer.h"
#include "rewards/UISetting.h"
#include "wish_settings_fixture.h"

namespace {

using rewardstest::WishSettingsTest;

// Each panel drawn over the running game, saved beside the build for a look, with every
// sprite and widget of its template found.
TEST_F(WishSettingsTest, EachPanelDrawsFromACompleteTemplate) {
    WithRenderer();
    BootAll();
    UIBase::RemovePanel(UIPanelType::UILuckdraw);  // open on a first launch
    Step();
    // Drops the boot's own lines, so the counts at the end cover only the panels opened below.
    log_.Clear();
    struct Shot {
        UIPanelType type;
        const char* file;
        bool languageList = false;
    };
    const Shot shots[] = {{UIPanelType::UIDesire, "wish_desire.png"},
                          {UIPanelType::UIDesireSuit, "wish_suits.png"},
                          {UIPanelType::UISetting, "wish_setting.png"},
                          {UIPanelType::UISetting, "wish_setting_languages.png", true},
                          {UIPanelType::UIRate, "wish_rate.png"},
                          {UIPanelType::UICleanAds, "wish_store.png"}};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        Open(s.type);
        // The setting panel is shot twice, the second time after this call, which is made before
        // the frames that get captured.
        if (s.languageList) UIBase::GetPanel<UISetting>(s.type)->ScrollerView();
        Step(2);
        eng::Texture shot;
        ASSERT_TRUE(eng::Renderer::Get().ReadScreen(shot));
        ASSERT_TRUE(eng::Resources::SavePngFile(shot, std::string(PD_BINARY_DIR) + "/" + s.file));
        UIBase::RemovePanel(s.type);
        Step();
    }
    EXPECT_EQ(log_.Count("lacks"), 0);
    EXPECT_EQ(log_.Count("Templates:"), 0);
    EXPECT_EQ(log_.Count("UIDesire"), 0);
    EXPECT_EQ(log_.Count("UISetting"), 0);
    EXPECT_EQ(log_.Count("UIRate"), 0);
    EXPECT_EQ(log_.Count("UICleanAds"), 0);
}

}  // namespace
