/*
 * Exercises the settings panel: the language list, the music switch and the button that copies the
 * advertising id. Each test boots the game, opens the panel and taps real widgets, then compares
 * the screen with the player data and, for language and music, with what was saved. The clipboard
 * test also has to bring up a renderer before booting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/GetSDKinfo.h"
#include "platform/render/renderer.h"
#include "platform/render/text.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_system.h"
#include "wish_settings_fixture.h"

namespace {

using rewardstest::WishSettingsTest;
constexpr UIPanelType kSetting = UIPanelType::UISetting;

class UISettingTest : public WishSettingsTest {
protected:
    // Returns the names of the active entries in display order. The names are language numbers,
    // and tapping entry 11 stores 11 in currLanague, so the gap at 9 must stay a gap and not be
    // renumbered.
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        for (const auto& child : Widget(kSetting, "bg/ScrollView/Viewport/Content")->children())
            if (child->activeSelf()) out.push_back(child->name());
        return out;
    }
    std::string Entry(const std::string& name) { return TextOf(kSetting, "bg/ScrollView/Viewport/Content/" + name + "/Text"); }
};

TEST_F(UISettingTest, ChoosingALanguageRetextsEveryShownPanelAtOnce) {
    BootAll();
    Open(UIPanelType::UIDesire);
    Open(kSetting);
    EXPECT_EQ(TextOf(kSetting, "bg/title/Text"), "Setting");
    EXPECT_EQ(TextOf(kSetting, "bg/languageRow/select/lanagueText"), "English");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "10", "11", "12", "13", "14"}));
    EXPECT_EQ(Entry("0"), "简体中文");
    EXPECT_EQ(Entry("4"), "русский");
    EXPECT_EQ(Entry("14"), "Türk");
    EXPECT_FALSE(Shown(kSetting, "bg/ScrollView"));

    TapIn(kSetting, "bg/languageRow/select");
    ASSERT_TRUE(Shown(kSetting, "bg/ScrollView"));
    auto* scroll = Widget(kSetting, "bg/ScrollView")->GetComponent<eng::ScrollRect>();
    // Position 0 is the bottom of the list. The layout is run again at once so that the entry has
    // its new place before the tap looks for it.
    scroll->SetVerticalNormalizedPosition(0);  // French is near the end of the list
    eng::UiSystem::RunLayout();
    TapIn(kSetting, "bg/ScrollView/Viewport/Content/11/Text");

    EXPECT_EQ(UIBase::playerData.currLanague, 11);
    EXPECT_FALSE(Shown(kSetting, "bg/ScrollView"));
    EXPECT_EQ(TextOf(kSetting, "bg/languageRow/select/lanagueText"), "français");
    EXPECT_EQ(TextOf(kSetting, "bg/title/Text"), "Paramètres");
    EXPECT_EQ(TextOf(kSetting, "bg/musicRow/sound"), "Musique");
    // The wishing panel was opened before the change and is not reopened, so its new title shows
    // that panels already on screen are updated too.
    EXPECT_EQ(TextOf(UIPanelType::UIDesire, "BG/title/Text"), "Vœux");
    EXPECT_EQ(Saved().currLanague, 11);
}

TEST_F(UISettingTest, TheMusicSwitchShowsAndFlipsTheMusic) {
    BootAll();
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        // StopAudio is used here as a toggle to reach the starting state. The first round ends
        // with music off, so the second normally needs no call.
        if (UIBase::playerData.music != music) GameManager::instance->StopAudio();
        Open(kSetting);
        EXPECT_EQ(Shown(kSetting, "bg/musicRow/left"), music);
        EXPECT_EQ(Shown(kSetting, "bg/musicRow/right"), !music);

        // Only the side that matches the current state is shown, so that is the one to tap.
        TapIn(kSetting, music ? "bg/musicRow/left" : "bg/musicRow/right");
        EXPECT_EQ(UIBase::playerData.music, !music);
        EXPECT_EQ(Shown(kSetting, "bg/musicRow/left"), !music);
        EXPECT_EQ(Shown(kSetting, "bg/musicRow/right"), music);
        EXPECT_EQ(Saved().music, !music);
        TapIn(kSetting, "bg/close");
        EXPECT_EQ(Panel(kSetting), nullptr);
    }
}

TEST_F(UISettingTest, CopyPutsTheAdvertisingIdShownOnTheClipboard) {
    // The clipboard needs a video system; the dummy one keeps the text in memory.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    eng::RenderConfig rc;
    rc.headless = false;
    renderer_ = eng::Renderer::Init(rc);
    ASSERT_TRUE(renderer_);
    eng::TextEngine::Init();
    eng::Screen::SetSize(1080, 1920);
    Configure({{"init", {{"delayMs", 0}, {"adid", "38400000-8cf0-11bd-b23e-10b96e40000d"}}}});
    BootAll();
    Settle();
    ASSERT_EQ(GetSDKinfo::adid, "38400000-8cf0-11bd-b23e-10b96e40000d");
    Open(kSetting);
    EXPECT_EQ(TextOf(kSetting, "bg/adidRow/box/textAdid"), GetSDKinfo::adid);
    // Emptied first, so that the text found afterwards can only come from the tap.
    eng::Device::SetClipboardText("");
    TapIn(kSetting, "bg/adidRow/copy");
    EXPECT_EQ(eng::Device::GetClipboardText(), GetSDKinfo::adid);
}

}  // namespace
