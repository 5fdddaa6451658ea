/*
 * Checks the rating panel: tapping a star lights it and those before it, and submitting closes the
 * panel. A store review is requested only for five stars when `GameManager::isbool` is false. The
 * cases share one boot, so each sets that flag and clears the recorded SDK calls before opening
 * the panel afresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wish_settings_fixture.h"

namespace {

using rewardstest::WishSettingsTest;
constexpr UIPanelType kRate = UIPanelType::UIRate;

class UIRateTest : public WishSettingsTest {
protected:
    // A star counts as lit by its image's enabled flag, not by whether the object is active.
    std::vector<bool> LitStars() {
        std::vector<bool> out;
        for (int i = 0; i < 5; ++i)
            out.push_back(Widget(kRate, "bg/stars/star" + std::to_string(i) + "/on")->GetComponent<eng::Image>()->enabled());
        return out;
    }
};

TEST_F(UIRateTest, OnlyFiveStarsFromANonOrganicInstallAskForTheStoreReview) {
    BootAll();
    struct Case {
        const char* name;
        bool organic;
        std::vector<int> taps;
        std::vector<bool> lit;
        bool review;
    };
    // Taps are zero-based, so {3} lights four stars and {4} all five. In {4, 1} the second tap
    // lowers the rating to two.
    const Case cases[] = {
        {"no star tapped counts as one", false, {}, {true, false, false, false, false}, false},
        {"four stars", false, {3}, {true, true, true, true, false}, false},
        {"five stars", false, {4}, {true, true, true, true, true}, true},
        {"five stars from an organic install", true, {4}, {true, true, true, true, true}, false},
        {"the last tap counts", false, {4, 1}, {true, true, false, false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::isbool = c.organic;
        sdk_->ClearCalls();
        Open(kRate);
        EXPECT_EQ(TextOf(kRate, "bg/textRate"), "How would you rate this game");
        EXPECT_EQ(TextOf(kRate, "bg/pjBtn/Text"), "Submit");
        for (int star : c.taps) TapIn(kRate, "bg/stars/star" + std::to_string(star));
        EXPECT_EQ(LitStars(), c.lit);
        TapIn(kRate, "bg/pjBtn");
        EXPECT_EQ(Panel(kRate), nullptr);
        EXPECT_EQ(Calls("GGAppReview").size(), c.review ? 1u : 0u);
    }

    // Closing instead of submitting never reviews.
    GameManager::isbool = false;
    sdk_->ClearCalls();
    Open(kRate);
    TapIn(kRate, "bg/stars/star4");
    TapIn(kRate, "bg/close");
    EXPECT_EQ(Panel(kRate), nullptr);
    EXPECT_TRUE(Calls("GGAppReview").empty());
}

}  // namespace
