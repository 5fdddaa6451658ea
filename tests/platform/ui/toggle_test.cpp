/*
 * Checks how toggles change state and whom they tell, alone and in a group. `Make` builds a toggle
 * whose listener appends to the shared `log`, so one string shows both which changes were
 * announced and in what order. Changes come from code or from taps at the toggle's place on
 * screen. The group test carries its state from step to step, clearing the log between them, so
 * its steps depend on their order.
 */
#include "platform/ui/toggle.h"

#include "tests/platform/ui/ui_fixture.h"

namespace eng::uitest {
namespace {

class ToggleTest : public UiTest {
protected:
    // A toggle at x offset `x` with a check mark child; its changes are logged as "name=1/0".
    Toggle* Make(const std::string& name, float x) {
        Image* bg = Graphic(canvasObject, name, {x, 0}, {100, 100});
        auto* t = bg->gameObject().AddComponent<Toggle>();
        t->graphic = Graphic(&bg->gameObject(), "Checkmark", {0, 0}, {50, 50});
        t->onValueChanged.AddListener([this, name](bool on) { log += name + (on ? "=1 " : "=0 "); });
        return t;
    }
    std::string log;
};

TEST_F(ToggleTest, ListenersRunOnEveryChangeFromCodeOrTap) {
    Toggle* t = Make("A", 0);
    // The `eng::` is needed because the fixture's `Graphic` helper hides the class of that name
    // here.
    eng::Graphic* mark = t->graphic.Get();
    t->SetIsOn(true);
    t->SetIsOn(true);  // no change, no call
    EXPECT_EQ(log, "A=1 ");
    EXPECT_EQ(mark->stateTint.a, 1);
    // The state and the check mark follow, but the log must stay as it was.
    t->SetIsOnWithoutNotify(false);
    EXPECT_EQ(log, "A=1 ");
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(mark->stateTint.a, 0);
    Tap(kCentre);
    Tap(kCentre);
    EXPECT_EQ(log, "A=1 A=1 A=0 ");
    t->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(log, "A=1 A=1 A=0 ");
}

TEST_F(ToggleTest, GroupKeepsOneOn) {
    SceneObject* groupObject = Box(canvasObject, "Group", {0, 0}, {0, 0});
    auto* group = groupObject->AddComponent<ToggleGroup>();
    // The toggles are 100 wide and 200 apart, so they do not overlap and a tap at the centre
    // reaches B.
    Toggle* a = Make("A", -200);
    Toggle* b = Make("B", 0);
    Toggle* c = Make("C", 200);
    for (Toggle* t : {a, b, c}) t->SetGroup(group);
    // The group picks its first toggle during this frame; nothing was on before it.
    Step();
    EXPECT_TRUE(a->isOn()) << "a group that may not be empty switches its first toggle on";
    EXPECT_EQ(log, "A=1 ");

    log.clear();
    c->SetIsOn(true);
    EXPECT_EQ(log, "A=0 C=1 ") << "the others switch off first, with their listeners";
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{c});

    log.clear();
    Tap(kCentre + Vec2{200, 0});  // C is on and may not switch the group off
    EXPECT_TRUE(c->isOn());
    EXPECT_EQ(log, "");
    Tap(kCentre);
    EXPECT_EQ(log, "C=0 B=1 ");

    c->SetIsOn(false);  // code may always switch off
    b->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());

    group->allowSwitchOff = true;
    // Drops the "B=0 " that switching B off from code has just logged.
    log.clear();
    Tap(kCentre);
    Tap(kCentre);
    EXPECT_EQ(log, "B=1 B=0 ");
}

}  // namespace
}  // namespace eng::uitest
