/*
 * Checks how pointer input finds its receiver, from the raycast that picks a graphic to the
 * handler that gets the click, drag or trigger event. Tests place graphics around the screen
 * centre, feed pointer calls or taps, and look at counters or recorded events. Where events are
 * queued by hand, a Step follows each one so that it is handled in its own frame before the next
 * arrives.
 */
#include "platform/ui/event_system.h"

#include "tests/platform/ui/ui_fixture.h"

namespace eng::uitest {
namespace {

class EventSystemTest : public UiTest {};

// A button with a label (its own raycast target, no handler) and an icon with a button of
// its own: a tap goes to the nearest handler above the graphic hit.
TEST_F(EventSystemTest, ClickGoesToTheNearestButtonUpTheChain) {
    // 300 wide around x = 540, so the left edge is at 390; the cases at 392 and 388 sit on either
    // side of it.
    Image* bg = Graphic(canvasObject, "Button", {0, 0}, {300, 200});
    auto* button = bg->gameObject().AddComponent<Button>();
    Graphic<Text>(&bg->gameObject(), "Label", {0, 0}, {100, 50})->text = "OK";
    Image* icon = Graphic(&bg->gameObject(), "Icon", {100, 0}, {50, 50});
    auto* iconButton = icon->gameObject().AddComponent<Button>();
    int clicks = 0, iconClicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    iconButton->onClick.AddListener([&] { ++iconClicks; });

    struct Case {
        const char* what;
        Vec2 point;
        int clicks, iconClicks;
    } cases[] = {
        {"on the label", kCentre, 1, 0},
        {"on the icon", kCentre + Vec2{100, 0}, 0, 1},
        {"inside the left edge", {392, 960}, 1, 0},
        {"just outside", {388, 960}, 0, 0},
        {"far away", {100, 100}, 0, 0},
    };
    for (const Case& c : cases) {
        // The counters are shared by all cases, so each tap must start from zero.
        clicks = iconClicks = 0;
        Tap(c.point);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(iconClicks, c.iconClicks) << c.what;
    }

    // Not interactable, directly or through a group: the tap is taken and dropped.
    clicks = 0;
    button->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(clicks, 0);
    // Restored first, so that the group alone can be what blocks the next tap.
    button->interactable = true;
    canvasObject->AddComponent<CanvasGroup>()->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(clicks, 0);
}

// A click needs press and release on the same button. Here the press lands on it and the release
// at (100, 100) is far outside its 300x200 area.
TEST_F(EventSystemTest, ReleaseAwayFromThePressDoesNotClick) {
    auto* button = Graphic(canvasObject, "Button", {0, 0}, {300, 200})->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    EventSystem::PointerDown(540, 960);
    Step();
    EventSystem::PointerUp(100, 100);
    Step();
    EXPECT_EQ(clicks, 0);
}

// Refuses every point: the game's pixel hit tests answer through this interface.
class Refuse final : public Component, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vec2, Camera*) override { return false; }
};

// Changes one condition at a time and undoes it before the next, so that each answer has a single
// cause. Two overlapping images make the result visible: whenever Top drops out, the ray must
// reach Below.
TEST_F(EventSystemTest, RaycastPicksTheTopmostGraphicThatAgrees) {
    Image* below = Graphic(canvasObject, "Below", {0, 0}, {400, 400});
    SceneObject* topParent = Box(canvasObject, "TopParent", {0, 0}, {400, 400});
    Image* top = Graphic(topParent, "Top", {0, 0}, {200, 200});
    auto hit = [&] {
        // The result holds a null object when nothing was hit.
        auto* o = EventSystem::Raycast(kCentre).gameObject.Get();
        return o ? o->name() : std::string("none");
    };
    EXPECT_EQ(hit(), "Top") << "the later sibling's subtree draws on top";

    top->hitTest = [](Vec2) { return false; };
    EXPECT_EQ(hit(), "Below") << "a refusing hook passes the point down";
    top->hitTest = nullptr;

    auto* refuse = top->gameObject().AddComponent<Refuse>();
    EXPECT_EQ(hit(), "Below") << "a refusing filter component passes it down too";
    // A disabled filter no longer has a say, so Top is hit again.
    refuse->SetEnabled(false);
    EXPECT_EQ(hit(), "Top");

    top->raycastTarget = false;
    EXPECT_EQ(hit(), "Below");
    top->raycastTarget = true;

    auto* group = topParent->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(hit(), "Below") << "a group that lets rays through";
    group->blocksRaycasts = true;

    // Sibling order decides within a canvas: moved last, Below is drawn over the whole TopParent
    // subtree.
    below->gameObject().SetAsLastSibling();
    EXPECT_EQ(hit(), "Below");

    // A canvas sorted higher is on top whatever the creation order.
    SceneObject* low = engine().CreateObject("LowCanvas");
    // At -1 this canvas is still under the main one; only when that drops to -2 does LowImage come
    // out on top.
    low->AddComponent<Canvas>()->sortingOrder = -1;
    Graphic(low, "LowImage", {0, 0}, {400, 400});
    EXPECT_EQ(hit(), "Below");
    canvas->sortingOrder = -2;
    EXPECT_EQ(hit(), "LowImage");

    // Returns what lies under the point on both canvases, including graphics covered by others.
    EXPECT_EQ(EventSystem::RaycastAll(kCentre).size(), 3u);  // LowImage, Below, Top
}

// Records what an EventTrigger receives.
struct Seen {
    EventTriggerType type;
    Vec2 position, delta, pressPosition;
};

TEST_F(EventSystemTest, TriggerEntriesGetPointerDataAndDragsWaitForTheThreshold) {
    Image* pad = Graphic(canvasObject, "Pad", {0, 0}, {600, 600});
    auto* trigger = pad->gameObject().AddComponent<EventTrigger>();
    std::vector<Seen> seen;
    for (EventTriggerType t : {EventTriggerType::PointerDown, EventTriggerType::Drag, EventTriggerType::PointerUp})
        trigger->Add(t, [&seen, t](BaseEventData& d) {
            auto* p = dynamic_cast<PointerEventData*>(&d);
            // A fatal assertion leaves only this callback, not the test; the missing entry then
            // shows up in the size checks below.
            ASSERT_NE(p, nullptr);
            seen.push_back({t, p->position, p->delta, p->pressPosition});
        });

    EventSystem::PointerDown(500, 900);
    Step();
    EventSystem::PointerMove(506, 900);  // under the 10 px threshold
    Step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, EventTriggerType::PointerDown);
    EXPECT_EQ(seen[0].position, (Vec2{500, 900}));

    // The drag starts here, 30 px right of the press. Its delta runs from the last pointer
    // position, not from the press: 530 - 506 = 24 and 910 - 900 = 10. The press position stays at
    // (500, 900) throughout the drag.
    EventSystem::PointerMove(530, 910);
    Step();
    EventSystem::PointerMove(560, 910);
    Step();
    EventSystem::PointerUp(560, 910);
    Step();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].type, EventTriggerType::Drag);
    EXPECT_EQ(seen[1].delta, (Vec2{24, 10}));
    EXPECT_EQ(seen[1].pressPosition, (Vec2{500, 900}));
    EXPECT_EQ(seen[2].delta, (Vec2{30, 0}));
    EXPECT_EQ(seen[3].type, EventTriggerType::PointerUp);
    EXPECT_EQ(seen[3].position, (Vec2{560, 910}));

    // Polling sees the finger while it is down.
    EventSystem::PointerDown(500, 900, 3);
    Step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EventSystem::PointerUp(500, 900, 3);
    Step();
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
}  // namespace eng::uitest
