/*
 * Plays the dressing screen as a whole: tabs fill the item list, item taps dress the doll's
 * layers, and swatches, suits, the promotional rotation, labels and the music button act on top of
 * that. The tests drive it mostly by taps and read the result from the layers, the player record
 * and the log. Much of the state is static, such as the player record, the colour bar, the list
 * content and the rotation index, so a test sets what it depends on after Boot. One test also
 * reads rendered pixels and therefore asks for the renderer before booting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/UIModel.h"
#include "core/Utility.h"
#include "dressing/UIAttire.h"
#include "dressing/UIAttireShowItem.h"
#include "platform/ui/text.h"
#include "tables/body.h"
#include "tables/hairbehind.h"
#include "tables/spin.h"
#include "tables/suit.h"
#include "tables/wish.h"
#include "tests/support/game_fixture.h"

namespace {

using testsupport::GameTest;
using testsupport::kToday;

class UIAttireTest : public GameTest {};

TEST_F(UIAttireTest, TheGameStartsOnTheBodyListWithAFreshRecord) {
    Boot();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->parent(), Find("CanvasUI"));
    EXPECT_EQ(ListSize(), body::list().size());
    // The colour bar belongs to the hair tabs, so it is hidden while the body list shows.
    EXPECT_FALSE(UIAttire::colorbg->activeSelf());
    EXPECT_EQ(Screen()->FindChild("BG/topRight/Button/Image/Text")->GetComponent<eng::Text>()->text, "Save");
    EXPECT_EQ(Screen()->FindChild("BG/topRight/diy/Image/Text")->GetComponent<eng::Text>()->text, "DIY");

    // The first-launch record is on disk once the launch check is over.
    StepSeconds(0.2);
    const PlayerData saved = Saved();
    EXPECT_EQ(saved.Day, kToday);
    EXPECT_EQ(saved.SpinCount, 1);
    EXPECT_EQ(saved.currLanague, 1);
    EXPECT_FALSE(saved.UnLock.empty());
    // A first launch does not ask for the sign-in screen; the second launch, tested at the end,
    // does.
    EXPECT_EQ(log_.Count("no template UIPrefab/UISignIn"), 0);
}

TEST_F(UIAttireTest, ADollDressedByTapsShowsOnScreen) {
    WithRenderer();
    Boot();
    auto shot = [] {
        auto t = std::make_unique<eng::Texture>();
        EXPECT_TRUE(eng::Renderer::Get().ReadScreen(*t));
        return t;
    };
    // An object's rect in screen pixels, y up.
    struct ScreenRect {
        eng::Vec2 lo, hi;
        bool Holds(float x, float y) const { return x >= lo.x && x <= hi.x && y >= lo.y && y <= hi.y; }
    };
    // Corners 0 and 2 are diagonal opposites, lower left and upper right, so two points are enough
    // for the whole rect.
    auto onScreen = [](eng::SceneObject& o) {
        const eng::Camera* camera = o.GetComponentInParent<eng::Canvas>()->RenderCamera();
        eng::Vec2 c[4];
        o.transform().GetWorldCorners(c);
        return ScreenRect{eng::RectTransformUtility::WorldToScreenPoint(camera, eng::Vec3(c[0])),
                          eng::RectTransformUtility::WorldToScreenPoint(camera, eng::Vec3(c[2]))};
    };
    // Screen pixels (every other row and column) that changed, inside the rect of `slot`'s
    // layer and elsewhere; the item list and the tabs, whose selection marks move, are left out.
    auto changed = [&](const eng::Texture& before, const eng::Texture& after, ModelType slot) {
        // The rects are measured on each call, since a layer's rect can differ from one picked
        // item to the next.
        const ScreenRect layer = onScreen(Doll().Layer(slot)->gameObject());
        const ScreenRect list = onScreen(*Screen()->FindChild("BG/Scroll View"));
        const ScreenRect tabs = onScreen(*Screen()->FindChild("BG/tabs"));
        std::pair<int, int> inOut{0, 0};
        for (int y = 0; y < after.height; y += 2)
            for (int x = 0; x < after.width; x += 2) {
                const eng::Color a = before.GetPixel(x, y), b = after.GetPixel(x, y);
                // Sums the differences of the three channels and ignores small ones: 0.04 + 0.03 +
                // 0.02 = 0.09 counts as unchanged, while 0.1 in a single channel is about where a
                // change begins.
                if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.1f) continue;
                // Rects have y up and texture rows run down, so in a 1920 high picture row 0
                // becomes y 1919 and row 1919 becomes y 0.
                const float sx = static_cast<float>(x), sy = static_cast<float>(after.height - 1 - y);  // rows run top-down
                if (list.Holds(sx, sy) || tabs.Holds(sx, sy)) continue;
                // The conditional yields one of the two counters itself, so each changed pixel is
                // counted once, either inside the layer or outside it.
                ++(layer.Holds(sx, sy) ? inOut.first : inOut.second);
            }
        return inOut;
    };
    // Each pick draws on the doll: many pixels change inside its layer's rect, none elsewhere.
    auto expectDrawn = [&](const eng::Texture& before, ModelType slot, const char* what) {
        // Takes the second picture here, so the caller must already have stepped the frames that
        // draw the pick.
        const auto [inside, outside] = changed(before, *shot(), slot);
        // Only one pixel in four is sampled, so 400 counted pixels stand for about 1600 on the
        // screen. The allowance of 20 outside leaves room for stray differences.
        EXPECT_GT(inside, 400) << what << " is not drawn on the doll";
        EXPECT_LT(outside, 20) << what;
    };

    ShowTab("Dress");
    const std::string dress = ItemsWithCode(ModelType::Dress, 1).at(2);
    // Taken once the tab is open, so the pick is the only step between the two pictures. Opening a
    // hair tab also brings up the colour bar, which could otherwise count as a change.
    std::unique_ptr<eng::Texture> before = shot();
    TapItem(dress);
    Step(2);
    expectDrawn(*before, ModelType::Dress, "the dress");
    ShowTab("Shoes");
    const std::string shoes = ItemsWithCode(ModelType::Shoes, 1).at(3);
    before = shot();
    TapItem(shoes);
    Step(2);
    expectDrawn(*before, ModelType::Shoes, "the shoes");
    ShowTab("BeforHair");
    const std::string hair = ItemsWithCode(ModelType::BeforHair, 1).at(4);
    before = shot();
    TapItem(hair);
    Step(2);
    expectDrawn(*before, ModelType::BeforHair, "the hair");
    before = shot();
    // The tint goes to the layer picked last, which is the front hair, so the change is expected
    // in that layer's rect.
    TapPath("BG/colorbg/color5");
    Step(2);
    expectDrawn(*before, ModelType::BeforHair, "the hair's tint");
    // Checked after all the picks, so a later pick that replaced an earlier one would show here.
    EXPECT_EQ(Wears(ModelType::Dress), dress);
    EXPECT_EQ(Wears(ModelType::Shoes), shoes);
    EXPECT_EQ(Wears(ModelType::BeforHair), hair);

    ASSERT_TRUE(eng::Resources::SavePngFile(*shot(), std::string(PD_BINARY_DIR) + "/dressing_screen.png"));
}

}  // namespace

namespace {

using M = ModelType;

TEST_F(UIAttireTest, PicksInSeveralSlotsFollowTheExclusionRules) {
    Boot();
    // Inside this test the name hides the fixture's Step(), so frames cannot be stepped by that
    // name here.
    struct Step {
        const char* tab;
        M slot;
        int freeItem;  // index among the slot's free items; -1 taps the worn one again
        std::vector<M> shown, hidden;
    };
    // Each row builds on the doll the rows before it left. The shirt removes the dress, the short
    // skirt takes the place of the trousers, and a dress removes all three but leaves the coat on.
    // The last row takes the dress off again, and the shirt it had removed does not come back.
    const Step steps[] = {
        {"Shirt", M::Shirt, 0, {M::Shirt}, {M::Dress}},
        {"Trousers", M::Trousers, 1, {M::Shirt, M::Trousers}, {M::Dress}},
        {"ShortSkirt", M::ShortSkirt, 0, {M::Shirt, M::ShortSkirt}, {M::Trousers}},
        {"Loosecoat", M::Loosecoat, 2, {M::Loosecoat, M::Shirt, M::ShortSkirt}, {}},
        {"Dress", M::Dress, 3, {M::Dress, M::Loosecoat}, {M::Shirt, M::ShortSkirt, M::Trousers}},
        {"Shoes", M::Shoes, 1, {M::Shoes, M::Dress}, {}},
        {"Dress", M::Dress, -1, {M::Shoes, M::Loosecoat}, {M::Dress, M::Shirt}},
    };
    // Remembers the pick of each slot, so a row with -1 can tap the same item again.
    std::map<M, std::string> worn;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tab);
        ShowTab(s.tab);
        // The list holds all items of the slot, locked ones included, not just the free ones that
        // are tapped.
        EXPECT_EQ(ListSize(), SlotItems(static_cast<int>(s.slot)).size());
        if (s.freeItem >= 0) {
            worn[s.slot] = ItemsWithCode(s.slot, 1).at(s.freeItem);
            TapItem(worn[s.slot]);
            EXPECT_EQ(Wears(s.slot), worn[s.slot]);
        } else {
            ASSERT_NE(Cell(worn[s.slot]), nullptr);
            EXPECT_TRUE(Cell(worn[s.slot])->self->isOn());  // the worn item is listed as selected
            // A tap on the selected item switches its toggle off, which hides the layer.
            TapItem(worn[s.slot]);
        }
        for (M m : s.shown) EXPECT_TRUE(Shown(m)) << SlotName(static_cast<int>(m));
        for (M m : s.hidden) EXPECT_FALSE(Shown(m)) << SlotName(static_cast<int>(m));
    }
    // One selected button per list: picking another item clears the previous mark.
    ShowTab("Shoes");
    const std::vector<std::string> shoes = ItemsWithCode(M::Shoes, 1);
    // Free item 1 is still worn from the table above, so its mark is on when the tab opens and
    // this tap has one to clear.
    TapItem(shoes.at(2));
    EXPECT_FALSE(Cell(shoes.at(1))->self->isOn());
    EXPECT_TRUE(Cell(shoes.at(2))->self->isOn());
}

TEST_F(UIAttireTest, TheTintGoesToTheLayerPickedLast) {
    Boot();
    const eng::Color swatch = Screen()->FindChild("BG/colorbg/color4")->GetComponent<eng::Image>()->color;
    eng::Image* front = Doll().Layer(M::BeforHair);
    const eng::Color before = front->color;

    ShowTab("BeforHair");
    EXPECT_TRUE(UIAttire::colorbg->activeSelf());
    TapPath("BG/colorbg/color4");
    EXPECT_EQ(front->color, before) << "no layer picked yet: nothing to tint";

    // The same swatch as before now works, because a pick has made the front hair the layer to
    // tint.
    TapItem(ItemsWithCode(M::BeforHair, 1).at(1));
    TapPath("BG/colorbg/color4");
    EXPECT_EQ(front->color, swatch);

    ShowTab("Loosecoat");
    EXPECT_FALSE(UIAttire::colorbg->activeSelf());
    TapItem(ItemsWithCode(M::Loosecoat, 1).at(0));
    // Opening the tab does not change the tint's target: the coat was picked last, so it takes the
    // colour while the back hair stays white.
    ShowTab("AfterHair");
    EXPECT_TRUE(UIAttire::colorbg->activeSelf());
    TapPath("BG/colorbg/color2");
    EXPECT_EQ(Doll().Layer(M::Loosecoat)->color,
              Screen()->FindChild("BG/colorbg/color2")->GetComponent<eng::Image>()->color);
    EXPECT_EQ(Doll().Layer(M::AfterHair)->color, eng::Color::White());

    // Switching a tab off changes nothing: the bar stays as the tab switched on set it.
    Screen()->FindChild("BG/tabs/AfterHair")->GetComponent<eng::Toggle>()->SetIsOn(false);
    StepSeconds(0.5);
    EXPECT_TRUE(UIAttire::colorbg->activeSelf());
}

TEST_F(UIAttireTest, AfterHairListsInIdOrderForTheRestOfTheRun) {
    Boot();
    ShowTab("AfterHair");
    double previous = 0;
    // The bound starts at 0 and rises with each row, so ids must be positive and strictly
    // increasing.
    for (const auto& [id, row] : hairbehind::list()) {
        EXPECT_GT(id, previous);
        previous = id;
    }
    std::vector<std::string> listed;
    // Cells of the earlier list may still be waiting for destruction, and counting them would
    // spoil the size and the first entry.
    for (const auto& child : UIAttire::content->children())
        if (!child->IsDestroying()) listed.push_back(child->GetComponent<UIAttireShowItem>()->Key());
    // Stops the test on a wrong size, so front() below is not called on an empty list.
    ASSERT_EQ(listed.size(), hairbehind::list().size());
    EXPECT_EQ(listed.front(), hairbehind::list().begin()->second.resourceid);
}

TEST_F(UIAttireTest, OneTapSuitDressing) {
    Boot();
    UIAttire* screen = Screen()->GetComponent<UIAttire>();
    const auto& suits = suit::list();
    const Class_suit* noBag = nullptr;
    const Class_suit* withDress = nullptr;
    // Keeps the first row that fits each need. A "0" means the suit has nothing for that slot, and
    // for the dress "0.0.0" means the same. The pointers refer to rows of the table itself, not to
    // copies.
    for (const auto& [id, row] : suits) {
        if (!noBag && row.bag == "0") noBag = &row;
        if (!withDress && row.dress != "0" && row.dress != "0.0.0" && row.shirt == "0") withDress = &row;
    }
    ASSERT_TRUE(noBag && withDress);

    ShowTab("Knapsack");
    const std::string bag = ItemsWithCode(M::Knapsack, 1).at(0);
    TapItem(bag);
    screen->OntEvent(*noBag);
    // The suit has no bag, so the one worn before stays on while the suit's hair goes on.
    EXPECT_EQ(Wears(M::Knapsack), bag);
    EXPECT_EQ(Wears(M::BeforHair), noBag->hairfront);
    EXPECT_TRUE(screen->NameList.empty());

    ShowTab("Shirt");
    // Puts a shirt on first, so the dress of the suit has something to hide.
    TapItem(ItemsWithCode(M::Shirt, 1).at(0));
    screen->OntEvent(*withDress);
    EXPECT_EQ(Wears(M::Dress), withDress->dress);
    EXPECT_FALSE(Shown(M::Shirt));
    EXPECT_FALSE(Shown(M::Trousers));
    EXPECT_FALSE(Shown(M::ShortSkirt));
}

TEST_F(UIAttireTest, PromotionalRotation) {
    Boot();
    UIAttire* screen = Screen()->GetComponent<UIAttire>();
    // Marks every row of a table as owned. The member pointer names the field that holds the item
    // id, since the two tables keep it under different names.
    auto own = [](auto& table, auto member) {
        for (const auto& [id, row] : table) UIBase::playerData.UnLock.Insert(row.*member, "false");
    };
    struct Case {
        const char* name;
        bool spinLocked, wishLocked;
        int index;
        const char* opens;  // template asked for, "" for none
        int indexAfter;
    };
    // The index picks the screen: 0 lucky draw, 1 wishing, 2 closet. In the second case index 0
    // has no locked prize, so it moves on to 1, opens wishing and ends at 2. In the fourth, index
    // 1 finds all wish parts owned, opens nothing and stays at 1.
    const Case cases[] = {
        {"lucky draw while a prize is locked", true, true, 0, "UILuckdraw", 1},
        {"no prize locked: straight on to wishing", false, true, 0, "UIDesire", 2},
        {"closet, then back to the start", false, true, 2, "UIWardrobe", 0},
        {"every wish part owned: the rotation rests", false, false, 1, "", 1},
        {"past the end: nothing", true, true, 3, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty record, so the locks are just the ones this case inserts. One
        // locked row is enough to make its screen worth opening.
        UIBase::playerData.UnLock.Clear();
        if (!c.spinLocked) own(spin::list(), &Class_spin::resourceid);
        else UIBase::playerData.UnLock.Insert(spin::list().begin()->second.resourceid, "luckTrue");
        if (!c.wishLocked) own(wish::list(), &Class_wish::part);
        else UIBase::playerData.UnLock.Insert(wish::list().begin()->second.part, "dressTrue");
        GameManager::JumpTipUI = c.index;
        const UIPanelType rotation[] = {UIPanelType::UILuckdraw, UIPanelType::UIDesire, UIPanelType::UIWardrobe};
        // A panel left open by the case before would be taken for one opened by this case.
        for (UIPanelType type : rotation) UIBase::RemovePanel(type);
        Step();
        log_.Clear();
        screen->JumpUIOpen();
        for (UIPanelType type : rotation) {
            const std::string panel(UIPanelTypeName(type));
            // A screen counts as opened if its panel exists, or if it was asked for and had no
            // template, so the check does not depend on which screens are packed.
            const bool opened =
                log_.Count("no template UIPrefab/" + panel) == 1 || UIBase::GetPanelObject(type) != nullptr;
            // Runs over all three screens, so a second one opening beside the expected one fails
            // as well.
            EXPECT_EQ(opened, std::string(c.opens) == panel) << panel;
        }
        EXPECT_EQ(GameManager::JumpTipUI, c.indexAfter);
    }
}

TEST_F(UIAttireTest, ALanguageChangeRelabelsEveryButtonTheDiyOneToo) {
    Boot();
    UIBase::playerData.currLanague = 8;  // DE
    // The language is set before the message goes out, as the labels are redone with the value
    // they find then.
    UIBase::SendAllMsg();
    // The first element spells out std::pair because the list's element type is deduced from it;
    // the plain braces after it cannot supply one.
    for (auto [path, id] : {std::pair{"BG/topRight/Button/Image/Text", 44}, {"BG/topRight/Button (1)/Image/Text", 42},
                            {"BG/topRight/Button (2)/Image/Text", 43}, {"BG/topRight/Button (3)/Image/Text", 39},
                            {"BG/topRight/diy/Image/Text", 92}})
        EXPECT_EQ(Screen()->FindChild(path)->GetComponent<eng::Text>()->text, Utility::GetLanguage(id, 8)) << path;
}

TEST_F(UIAttireTest, TheMusicButtonShowsTheStateItEnters) {
    Boot();
    UIAttire* screen = Screen()->GetComponent<UIAttire>();
    eng::Image* icon = Screen()->FindChild("BG/topRight/Button (2)/Image")->GetComponent<eng::Image>();
    ASSERT_TRUE(UIBase::playerData.music);
    // Music is on in a new record, so the icon starts as audioOpen and the two taps lead away from
    // it and back.
    EXPECT_EQ(icon->sprite, screen->audioOpen);
    TapPath("BG/topRight/Button (2)");
    EXPECT_FALSE(UIBase::playerData.music);
    EXPECT_EQ(icon->sprite, screen->audioCLose);
    // Counted between the two taps, so one line stands for one tap.
    EXPECT_EQ(log_.Count("设置音效"), 1);
    TapPath("BG/topRight/Button (2)");
    EXPECT_TRUE(UIBase::playerData.music);
    EXPECT_EQ(icon->sprite, screen->audioOpen);
}

TEST_F(UIAttireTest, ASecondLaunchKeepsEveryLockState) {
    Boot();
    StepSeconds(0.2);
    // With isjl set the coat unlocks without a video, so this test needs no ad setup.
    UIBase::playerData.isjl = true;
    ShowTab("Loosecoat");
    const std::string coat = ItemsWithCode(M::Loosecoat, 2).at(0);
    TapItem(coat);
    Settle();
    // A copy read back from the saved data, so it outlives the shutdown and shows what was really
    // stored.
    const PlayerData first = Saved();
    ASSERT_EQ(*first.UnLock.Find(coat), "false");
    // Shuts down without wiping, so the second Boot finds the record of the first.
    Shutdown();

    log_.Clear();
    // Keeps the fixture from closing the launch pop-ups, as the sign-in offer is checked below.
    // The test therefore removes them itself before it taps a tab.
    closeLaunchPanels = false;
    Boot();
    StepSeconds(0.2);
    EXPECT_EQ(UIBase::playerData.UnLock.size(), first.UnLock.size());
    // Together with the equal sizes this shows that no entry was lost, added or changed.
    for (const auto& [id, state] : first.UnLock) EXPECT_EQ(*UIBase::playerData.UnLock.Find(id), state) << id;
    // The second launch offers the sign-in.
    EXPECT_TRUE(log_.Count("no template UIPrefab/UISignIn") == 1 ||
                UIBase::GetPanelObject(UIPanelType::UISignIn) != nullptr);
    UIBase::RemovePanel(UIPanelType::UISignIn);
    UIBase::RemovePanel(UIPanelType::UILuckdraw);
    Settle();
    ShowTab("Loosecoat");
    // The badge is read from a list built after the relaunch, so the unlock has reached the screen
    // and not just the record.
    EXPECT_FALSE(Cell(coat)->BadgeShown());
}

}  // namespace
