/*
 * Checks the scene tree and the geometry and messages that run through it. Each test builds a
 * small tree in the fixture's engine, changes it, and compares child order, paths, active state,
 * rectangles or world positions with values worked out by hand. Parent links carry most of the
 * behaviour: a child's path, visibility, rectangle and world transform all depend on its
 * ancestors. A change of parent is therefore tested for cycles, for moves made while children are
 * being walked, and for keeping the world placement. Text gathered in the fixture's log and
 * journal shows refused operations and delivered messages.
 */
#include <cmath>

#include "tests/platform/engine/engine_fixture.h"

namespace enginetest {
namespace {

using eng::Component;
using eng::Rect;
using eng::Ref;
using eng::SceneObject;
using eng::Vec2;
using eng::Vec3;

// Compares each axis on its own with a tolerance of 1e-3, since the rotated and scaled results are
// not exact in floating point.
void ExpectNear(Vec2 a, Vec2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

TEST_F(EngineTest, ChildPathsHoldBlanksAndParenthesesAndFindInactiveChildren) {
    SceneObject* panel = engine.CreateObject("UIAttire");
    SceneObject* bg = engine.CreateObject("BG", panel);
    SceneObject* scroll = engine.CreateObject("Scroll View", bg);
    SceneObject* content = engine.CreateObject("Content", engine.CreateObject("Viewport", scroll));
    SceneObject* item = engine.CreateObject("Item (1)", content);
    SceneObject* twin = engine.CreateObject("Item (1)", content);  // same name: the first one wins
    // Everything from here down is now inactive in the hierarchy, and the lookups below must still
    // find it.
    scroll->SetActive(false);

    struct Case {
        const char* path;
        SceneObject* expected;
    };
    // Segments must match a child's name exactly, blanks included. An empty path is the object
    // itself, but an empty segment, from a doubled or a trailing slash, matches no child.
    const Case cases[] = {
        {"BG/Scroll View/Viewport/Content", content},
        {"BG/Scroll View/Viewport/Content/Item (1)", item},
        {"", panel},
        {"BG/Scroll  View", nullptr},
        {"BG/Scroll View/", nullptr},
        {"BG//Scroll View", nullptr},
        {"Scroll View", nullptr},  // children only, not grandchildren
        {"BG/Missing/Content", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(panel->FindChild(c.path), c.expected) << "\"" << c.path << "\"";
    EXPECT_EQ(item->Path(), "UIAttire/BG/Scroll View/Viewport/Content/Item (1)");
    EXPECT_NE(twin, item);
}

TEST_F(EngineTest, SiblingOrderAndReparenting) {
    SceneObject* root = engine.CreateObject("Root");
    SceneObject* a = engine.CreateObject("a", root);
    SceneObject* b = engine.CreateObject("b", root);
    SceneObject* c = engine.CreateObject("c", root);
    // Reads the children afresh on each call, so the string shows the order at that moment.
    auto names = [&] {
        std::string s;
        for (const auto& ch : root->children()) s += ch->name();
        return s;
    };
    c->SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    // The index counts in the final order: from "cab", c moves to place 1 and a closes up in
    // front, giving "acb".
    c->SetSiblingIndex(1);
    EXPECT_EQ(names(), "acb");
    a->SetAsLastSibling();
    EXPECT_EQ(names(), "cba");
    EXPECT_EQ(a->SiblingIndex(), 2u);

    b->SetParent(a);
    EXPECT_EQ(names(), "ca");
    EXPECT_EQ(b->Path(), "Root/a/b");
    // b is under a, which is under root, so this would close a loop. It is refused with a message
    // and root stays without a parent.
    root->SetParent(b);
    EXPECT_TRUE(log.Has("cannot put \"Root\" under itself")) << log.All();
    EXPECT_EQ(root->parent(), nullptr);

    // b's own flag stays set. It is inactive only through a, so leaving a makes it active again.
    a->SetActive(false);
    EXPECT_FALSE(b->activeInHierarchy());
    b->SetParent(nullptr);
    EXPECT_TRUE(b->activeInHierarchy()) << "a new root takes its own flag only";
    EXPECT_EQ(engine.Roots().back(), b);
}

// Hides with its object and, while the parent's children are walked, tries to move a sibling.
class Mover final : public Component {
public:
    Mover(Ref<SceneObject> sibling, Ref<SceneObject> to) : sibling(sibling), to(to) {}
    // Runs inside the parent's SetActive(false), while that call is still going through the
    // children. The direct move is refused, and the deferred one waits until the walk is over.
    void OnDisable() override {
        sibling->SetParent(to.Get());
        // Local copies keep the closure from capturing `this`, so it does not depend on the Mover
        // still existing when it runs. Both refs are tested again then because either object may
        // have gone in the meantime.
        Ref<SceneObject> s = sibling, t = to;
        eng::engine().Defer([s, t] {
            if (s && t) s->SetParent(t.Get());
        });
    }
    Ref<SceneObject> sibling, to;
};

TEST_F(EngineTest, ReparentingDuringAWalkIsRefusedAndTheDeferredWayWorks) {
    SceneObject* root = engine.CreateObject("Root");
    SceneObject* first = engine.CreateObject("First", root);
    SceneObject* second = engine.CreateObject("Second", root);
    SceneObject* elsewhere = engine.CreateObject("Elsewhere");
    first->AddComponent<Mover>(Ref<SceneObject>(second), Ref<SceneObject>(elsewhere));

    root->SetActive(false);
    EXPECT_TRUE(log.Has("cannot move \"Root/Second\" while the children of \"Root\" are being walked")) << log.All();
    EXPECT_TRUE(log.Has("Engine::Defer"));
    // SetActive has returned but the deferred move has not run yet. It takes effect during the
    // next step, which leaves First as the root's only child.
    EXPECT_EQ(second->parent(), root);
    engine.Step(0.01f);
    EXPECT_EQ(second->parent(), elsewhere);
    EXPECT_EQ(root->ChildCount(), 1u);
}

TEST_F(EngineTest, RectTransformsResolveAnchorsAgainstTheParentRect) {
    // A 200x100 root with its pivot at the lower left: its rect spans (0,0)-(200,100).
    SceneObject* root = engine.CreateObject("Canvas");
    root->transform().sizeDelta = {200, 100};
    // With this pivot the root's local origin is its lower left corner, so the expected child
    // positions can be read as offsets from that corner.
    root->transform().pivot = {0, 0};
    EXPECT_EQ(root->transform().RectSize(), (Vec2{200, 100})) << "a root's rect is its own size";

    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vec2 size, localPosition;
    };
    // Size is the anchor span times the parent size plus sizeDelta; position is the pivot's point
    // within the anchor span plus anchoredPosition. For the margins row: 200 - 20 = 180 and 100 -
    // 10 = 90 for the size, then 0.5 * 200 + 5 = 105 and 0.5 * 100 + 0 = 50 for the position.
    const Case cases[] = {
        {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {40, 20}, {100, 50}},
        {"stretched full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}, {100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -10}, {180, 90}, {105, 50}},
        {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {30, 30}, {30, 30}, {190, 90}},
        {"horizontal strip at bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 16}, {200, 16}, {100, 8}},
    };
    for (const Case& c : cases) {
        SceneObject* o = engine.CreateObject(c.what, root);
        auto& t = o->transform();
        t.anchorMin = c.anchorMin, t.anchorMax = c.anchorMax, t.pivot = c.pivot;
        t.anchoredPosition = c.anchoredPosition, t.sizeDelta = c.sizeDelta;
        ExpectNear(t.RectSize(), c.size, c.what);
        ExpectNear(t.localPosition().xy(), c.localPosition, c.what);
        // Moving by local position must be stored back in anchoredPosition: one unit right there
        // is one unit right here, whatever the anchors are.
        t.SetLocalPosition({c.localPosition.x + 1, c.localPosition.y, 0});
        ExpectNear(t.anchoredPosition, c.anchoredPosition + Vec2{1, 0}, std::string(c.what) + " write-back");
    }

    SceneObject* o = engine.CreateObject("stretched", root);
    o->transform().Stretch();
    o->transform().SetSizeWithCurrentAnchors({150, 60});
    ExpectNear(o->transform().RectSize(), {150, 60}, "SetSizeWithCurrentAnchors");
    // The local rect is measured from the pivot, so 150x60 around a centred pivot starts at (-75,
    // -30).
    EXPECT_EQ(o->transform().LocalRect(), (Rect{-75, -30, 150, 60}));
}

TEST_F(EngineTest, WorldPointsFollowScaleAndRotationBothWays) {
    SceneObject* root = engine.CreateObject("Root");
    root->transform().anchoredPosition = {100, 50};
    root->transform().localScale = {2, 2, 1};
    SceneObject* arm = engine.CreateObject("Arm", root);
    arm->transform().anchoredPosition = {10, 0};
    arm->transform().localEulerZ = 90;

    // The child's offset of 10 is doubled by the parent's scale: 100 + 2 * 10 = 120, while y stays
    // at 50.
    ExpectNear(arm->transform().position().xy(), {120, 50}, "child pivot scaled by the parent");
    // (5, 0) turned by 90 degrees is (0, 5), doubled it is (0, 10), and added to the pivot at
    // (120, 50) it gives (120, 60).
    ExpectNear(arm->transform().TransformPoint({5, 0}), {120, 60}, "rotated 90 degrees, then scaled");
    ExpectNear(arm->transform().InverseTransformPoint({120, 60}), {5, 0}, "inverse");
    EXPECT_NEAR(arm->transform().WorldEulerZ(), 90, 1e-4);
    ExpectNear(arm->transform().LossyScale(), {2, 2}, "lossy scale");

    Vec2 corners[4];
    arm->transform().sizeDelta = {4, 2};
    arm->transform().GetWorldCorners(corners);
    // The unrotated corner is (-2, -1) from the centred pivot. Turned by 90 degrees it becomes (1,
    // -2), doubled (2, -4), which added to (120, 50) is (122, 46).
    ExpectNear(corners[0], {122, 46}, "lower-left corner turned to the right");

    arm->transform().SetPosition({0, 0, 0});
    ExpectNear(arm->transform().position().xy(), {0, 0}, "SetPosition");
    arm->transform().SetPosition({130, 70, 0});
    SceneObject* other = engine.CreateObject("Other");
    other->transform().localEulerZ = 30;
    other->transform().localScale = {0.5f, 0.5f, 1};
    // To keep its world placement under a parent turned by 30 degrees and scaled by 0.5, the arm
    // needs a local rotation of 60 degrees and a local scale of 4.
    arm->SetParent(other, true);
    ExpectNear(arm->transform().position().xy(), {130, 70}, "worldPositionStays");
    EXPECT_NEAR(arm->transform().WorldEulerZ(), 90, 1e-3);
    ExpectNear(arm->transform().LossyScale(), {2, 2}, "worldPositionStays keeps the scale");
}

// Counts "Ping" on the object it sits on.
class Pinged final : public Component {
public:
    // Keeps a reference, so the vector must outlive the component; the test passes the fixture's
    // journal.
    explicit Pinged(std::vector<std::string>& j) : j(j) {}
    void Awake() override {
        RegisterMethod("Ping", [this] { j.push_back(gameObject().name()); });
    }
    std::vector<std::string>& j;
};

TEST_F(EngineTest, MessagesReachActiveObjectsAndEnabledComponentsOnly) {
    SceneObject* panel = engine.CreateObject("Panel");
    SceneObject* shown = engine.CreateObject("Shown", panel);
    SceneObject* hidden = engine.CreateObject("Hidden", panel);
    SceneObject* underHidden = engine.CreateObject("UnderHidden", hidden);
    SceneObject* grand = engine.CreateObject("Grand", shown);
    SceneObject* off = engine.CreateObject("Off", panel);
    // Every object can answer, so a name absent from the journal was left out because of its state
    // and not for lack of a method.
    for (SceneObject* o : {panel, shown, hidden, underHidden, grand, off}) o->AddComponent<Pinged>(journal);
    engine.CreateObject("Silent", panel)->AddComponent<Recorder>(journal, "silent");
    hidden->SetActive(false);
    off->GetComponent<Pinged>()->SetEnabled(false);
    // Discards whatever the setup wrote to the journal, so that the next Take returns only the
    // effect of the message.
    Take();

    panel->SendMessage("Ping");
    EXPECT_EQ(Take(), (Lines{"Panel"}));
    panel->BroadcastMessage("Ping");
    // Hidden is inactive itself, UnderHidden through its parent, and Off has its component
    // disabled, so three of the six stay out.
    EXPECT_EQ(Take(), (Lines{"Panel", "Shown", "Grand"}));
    // The object a broadcast starts from is held to the same rule: being inactive, it neither
    // answers nor passes the message down.
    hidden->BroadcastMessage("Ping");
    EXPECT_TRUE(Take().empty());
    panel->BroadcastMessage("NoSuchMessage");
    EXPECT_TRUE(log.Lines().empty()) << "a message nobody answers is not an error";
}

}  // namespace
}  // namespace enginetest
