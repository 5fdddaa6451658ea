/*
 * Pins down when lifecycle callbacks run, what activity and destruction do to them, how a frame is
 * ordered, and how handles, lookups, the action queue and the ordered map behave. The callback
 * tests build objects, step the engine by hand and read the journal through Take(). Where the
 * whole list is compared, an extra callback fails the test as surely as a missing one. The queue
 * tests use real threads and, like the map test, need no engine.
 */
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/action_queue.h"
#include "platform/engine/ordered_map.h"
#include "tests/platform/engine/engine_fixture.h"

namespace enginetest {
namespace {

using eng::Component;
using eng::Phase;
using eng::Ref;
using eng::SceneObject;

TEST_F(EngineTest, CallbacksRunInOrderThroughAnObjectsLife) {
    SceneObject* o = engine.CreateObject("A");  // frames stay shorter than one fixed step
    o->AddComponent<Recorder>(journal, "a");
    EXPECT_EQ(Take(), (Lines{"a:Awake", "a:OnEnable"}));

    // The four steps in this test add up to 0.016 s, below the 0.02 s fixed step, so no
    // FixedUpdate line may appear.
    engine.Step(0.004f);
    EXPECT_EQ(Take(), (Lines{"a:Start", "a:Update", "a:LateUpdate"}));
    engine.Step(0.004f);
    EXPECT_EQ(Take(), (Lines{"a:Update", "a:LateUpdate"}));

    o->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"a:OnDisable"}));
    engine.Step(0.004f);
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a:OnEnable"}));

    // Taken before Destroy to show that the handle stays good until the next frame ends, which is
    // when the object is really removed.
    Ref<SceneObject> ref(o);
    engine.Destroy(o);
    EXPECT_TRUE(Take().empty()) << "destroy is deferred";
    EXPECT_TRUE(ref);
    engine.Step(0.004f);
    EXPECT_EQ(Take(), (Lines{"a:OnDisable", "a:OnDestroy"})) << "no Update after Destroy";
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, StartWaitsUntilTheObjectIsFirstShown) {
    SceneObject* parent = engine.CreateObject("Parent");
    SceneObject* o = engine.CreateObject("Closet", parent);
    parent->SetActive(false);
    o->AddComponent<Recorder>(journal, "c");
    EXPECT_EQ(Take(), (Lines{"c:Awake"})) << "created hidden: Awake only";
    engine.Step(0.01f);
    engine.Step(0.01f);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c:OnEnable"}));
    // The second hidden frame brought the time to 0.02 s and used up that fixed step. This frame
    // adds only 0.01 s, so the list has no FixedUpdate.
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Lines{"c:Start", "c:Update", "c:LateUpdate"}));
}

TEST_F(EngineTest, SetActiveRunsCallbacksParentsFirstOnlyWhereActivityChanges) {
    SceneObject* root = engine.CreateObject("Root");
    SceneObject* child = engine.CreateObject("Child", root);
    SceneObject* hidden = engine.CreateObject("Hidden", root);
    root->AddComponent<Recorder>(journal, "root");
    child->AddComponent<Recorder>(journal, "child");
    hidden->AddComponent<Recorder>(journal, "hidden");
    hidden->SetActive(false);
    Take();

    // The hidden child is already inactive by its own flag, so toggling the root changes nothing
    // for it and it gets no callback either way.
    root->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"root:OnDisable", "child:OnDisable"}));
    root->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"root:OnEnable", "child:OnEnable"}));
    EXPECT_FALSE(hidden->activeInHierarchy());

    Component* c = child->GetComponent<Recorder>();
    c->SetEnabled(false);
    EXPECT_EQ(Take(), (Lines{"child:OnDisable"}));
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"root:OnDisable", "root:OnEnable"})) << "a disabled component stays quiet";
}

// Adds a Recorder to `target` during its own Update: the new one starts next frame.
class Spawner final : public Component {
public:
    Spawner(std::vector<std::string>& j, SceneObject* target) : journal(j), target(target) {}
    void Update() override {
        if (done) return;
        done = true;
        // Awake and OnEnable of the new Recorder run inside AddComponent, which is why they stand
        // before "spawned" in the journal.
        target->AddComponent<Recorder>(journal, "late");
        journal.push_back("spawned");
    }
    std::vector<std::string>& journal;
    SceneObject* target;
    bool done = false;
};

TEST_F(EngineTest, ComponentsAddedMidFrameJoinOnTheNextFrame) {
    SceneObject* a = engine.CreateObject("A");
    SceneObject* b = engine.CreateObject("B");
    a->AddComponent<Spawner>(journal, b);
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Lines{"late:Awake", "late:OnEnable", "spawned"}));
    // This step completes a fixed step (0.01 + 0.01 = 0.02 s), yet no FixedUpdate is expected: a
    // component gets none in the frame that runs its Start.
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Lines{"late:Start", "late:Update", "late:LateUpdate"}));
}

// Destroys another object from its Update.
class Killer final : public Component {
public:
    explicit Killer(Ref<SceneObject> victim) : victim(victim) {}
    void Update() override {
        // The Ref turns null once the victim is freed, so a later Update would do nothing.
        if (victim) eng::engine().Destroy(victim.Get());
    }
    Ref<SceneObject> victim;
};

TEST_F(EngineTest, DestroyStopsCallbacksAtOnceAndFreesTheSubtreeAtFrameEnd) {
    SceneObject* killer = engine.CreateObject("Killer");
    SceneObject* victim = engine.CreateObject("Victim");
    SceneObject* child = engine.CreateObject("Child", victim);
    killer->AddComponent<Killer>(Ref<SceneObject>(victim));  // updates before the victim
    victim->AddComponent<Recorder>(journal, "victim");
    child->AddComponent<Recorder>(journal, "child");
    Ref<SceneObject> victimRef(victim), childRef(child);
    Ref<Component> childComp(child->GetComponent<Recorder>());
    bool seenAtEndOfFrame = false;
    // Looks at the handles after the Destroy call but before the frame frees anything, and notes
    // its line just once.
    engine.AddPhaseHook(Phase::EndOfFrame, [&] {
        if (!seenAtEndOfFrame) {
            seenAtEndOfFrame = true;
            journal.push_back(victimRef && childRef ? "alive at end of frame" : "gone early");
        }
    });
    Take();

    // The whole subtree is disabled first and destroyed afterwards, parent before child in both
    // passes.
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Lines{"victim:Start", "child:Start", "alive at end of frame", "victim:OnDisable",
                             "child:OnDisable", "victim:OnDestroy", "child:OnDestroy"}))
        << "Start ran before the killer's Update; no Update after the Destroy";
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childComp);
    EXPECT_EQ(engine.Roots().size(), 1u);
}

TEST_F(EngineTest, DestroyingAComponentKeepsItsObject) {
    SceneObject* o = engine.CreateObject("O");
    auto* a = o->AddComponent<Recorder>(journal, "a");
    o->AddComponent<Recorder>(journal, "b");
    Take();
    // Destroyed before its first frame, this component never gets Start. It still gets OnDisable
    // and OnDestroy, because it has been awake and enabled since it was added.
    engine.Destroy(a);
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Lines{"b:Start", "b:Update", "b:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(o->components().size(), 1u);
    EXPECT_EQ(o->GetComponent<Recorder>(), o->components()[0].get());
}

TEST_F(EngineTest, HandlesGoNullAndSlotsComeBackWithANewGeneration) {
    EXPECT_FALSE(Ref<SceneObject>());
    EXPECT_EQ(eng::Object::Resolve(0, 0), nullptr);
    SceneObject* first = engine.CreateObject("First");
    Ref<SceneObject> old(first);
    std::uint32_t slot = first->HandleSlot();
    engine.DestroyImmediate(first);
    EXPECT_FALSE(old);
    // The new object takes over the old slot number, so the slot alone cannot tell the two apart.
    // The generation kept with a handle is what makes the old Ref resolve to null.
    SceneObject* second = engine.CreateObject("Second");
    ASSERT_EQ(second->HandleSlot(), slot) << "freed slots are reused";
    EXPECT_FALSE(old) << "a stale handle never names the slot's next object";
    EXPECT_EQ(Ref<SceneObject>(second).Get(), second);
}

TEST_F(EngineTest, OneFrameRunsItsPhasesInOrder) {
    // Goes through the scheduling routes: a delayed call with zero delay, which still waits until
    // after LateUpdate, and a coroutine that crosses into the next frame, then to the end of that
    // frame.
    class Probe final : public Component {
    public:
        explicit Probe(std::vector<std::string>& j) : j(j) {}
        void Awake() override {
            RegisterMethod("Later", [this] { j.push_back("invoke"); });
            Invoke("Later", 0);
        }
        void FixedUpdate() override { j.push_back("fixed"); }
        void Start() override {
            j.push_back("start");
            StartCoroutine(Body());
        }
        void Update() override { j.push_back("update"); }
        void LateUpdate() override { j.push_back("late"); }
        void OnDestroy() override { j.push_back("destroy"); }
        eng::Routine Body() {
            co_await eng::NextFrame();
            j.push_back("routine");
            co_await eng::WaitForEndOfFrame();
            j.push_back("end-of-frame routine");
            // A coroutine may destroy the object that owns it, as the removal waits until the
            // end-of-frame hooks have run.
            eng::engine().Destroy(&gameObject());
        }
        std::vector<std::string>& j;
    };
    for (Phase p : {Phase::Input, Phase::Tweens, Phase::Layout, Phase::Render, Phase::EndOfFrame}) {
        // Indexed by the enum's value, so the names must stand in the order of the Phase values.
        // The array is static, so the hooks can still use it after the loop body has ended.
        static const char* names[] = {"input", "tweens", "layout", "render", "end-of-frame hook"};
        engine.AddPhaseHook(p, [this, p] { journal.push_back(names[int(p)]); });
    }
    engine.CreateObject("P")->AddComponent<Probe>(journal);
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"input", "start", "update", "late", "invoke", "tweens", "layout", "render",
                             "end-of-frame hook"}))
        << "Start comes before the first fixed step of a new component";
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"input", "fixed", "update", "late", "routine", "tweens", "layout", "render",
                             "end-of-frame routine", "end-of-frame hook", "destroy"}));
}

TEST_F(EngineTest, FixedStepsFollowVirtualTimeAndCapAtFivePerFrame) {
    struct Case {
        float dt;
        int steps;
    };
    // Fixed step 0.02 s; the remainder carries over between frames.
    const Case cases[] = {{0.01f, 0}, {0.01f, 1}, {0.05f, 2}, {0.03f, 2}, {1.0f, 5}, {0.02f, 1}};
    auto* counter = engine.CreateObject("F")->AddComponent<Recorder>(journal, "f");
    // A step of length 0 runs Start without advancing the time, so the cases begin with no
    // remainder and a component that is ready for fixed steps.
    engine.Step(0);  // Start
    Take();
    for (const Case& c : cases) {
        // Traced: 0.01 is kept; the next 0.01 completes one step; 0.05 gives two and leaves 0.01;
        // 0.03 on top of that gives two. The 1.0 frame is cut to five steps and the excess is
        // dropped, since the following 0.02 gives just one.
        engine.Step(c.dt);
        int steps = 0;
        for (const auto& line : Take()) steps += line == "f:FixedUpdate";
        EXPECT_EQ(steps, c.steps) << "dt " << c.dt << " at time " << engine.Time().time;
    }
    (void)counter;
    // The clock still counts the long frame in full: 0.01 + 0.01 + 0.05 + 0.03 + 1.0 + 0.02 =
    // 1.12, in six frames plus the one of length 0.
    EXPECT_NEAR(engine.Time().time, 1.12, 1e-6);
    EXPECT_EQ(engine.Time().frameCount, 7);
}

TEST_F(EngineTest, AnExceptionInACallbackIsLoggedWithThePathAndTheFrameGoesOn) {
    class Faulty final : public Component {
    public:
        void Update() override { throw std::runtime_error("broken cell"); }
    };
    SceneObject* parent = engine.CreateObject("CanvasUI");
    SceneObject* bad = engine.CreateObject("Cell (3)", parent);
    bad->AddComponent<Faulty>();
    // Created after the faulty cell, so its two Updates show that the throw does not cut the frame
    // short for the objects that follow.
    engine.CreateObject("Good")->AddComponent<Recorder>(journal, "good");
    engine.Step(0.01f);
    engine.Step(0.01f);
    EXPECT_TRUE(log.Has("Update of CanvasUI/Cell (3) (")) << log.All();
    EXPECT_TRUE(log.Has("broken cell"));
    EXPECT_EQ(log.Lines().size(), 2u) << "once per frame";
    Lines seen = Take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "good:Update"), 2);
}

TEST_F(EngineTest, FindSeesActiveObjectsByNameOrRootPath) {
    SceneObject* canvas = engine.CreateObject("CanvasUI");
    SceneObject* panel = engine.CreateObject("UIAttire", canvas);
    SceneObject* button = engine.CreateObject("Button (1)", panel);
    SceneObject* hidden = engine.CreateObject("Hidden", canvas);
    SceneObject* under = engine.CreateObject("Under", hidden);
    hidden->SetActive(false);
    SceneObject* offRoot = engine.CreateObject("GameManager");
    offRoot->SetActive(false);

    struct Case {
        const char* query;
        SceneObject* expected;
    };
    // A query without a slash matches a name at any depth, while one with a slash is walked from a
    // root, with or without a leading slash. An inactive object, or one below an inactive parent,
    // is not found.
    const Case cases[] = {
        {"Button (1)", button},         {"CanvasUI/UIAttire/Button (1)", button},
        {"/CanvasUI/UIAttire", panel},  {"UIAttire/Button (1)", nullptr},  // a path starts at a root
        {"Hidden", nullptr},            {"Under", nullptr},
        {"CanvasUI/Hidden/Under", nullptr}, {"GameManager", nullptr},
        {"Nothing", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(engine.Find(c.query), c.expected) << c.query;
    // Unlike Find, FindRoot returns a root even when it is inactive.
    EXPECT_EQ(engine.FindRoot("GameManager"), offRoot);
    EXPECT_EQ(canvas->FindChild("Hidden/Under"), under) << "child paths find inactive objects";
}

TEST_F(EngineTest, DeferredActionsRunAtTheEndOfTheFrame) {
    engine.AddPhaseHook(Phase::Render, [this] { journal.push_back("render"); });
    // Deferred before the EndOfFrame hook is added, the action still runs after it. It runs once,
    // while the hooks run again on the second frame.
    engine.Defer([this] { journal.push_back("deferred"); });
    engine.AddPhaseHook(Phase::EndOfFrame, [this] { journal.push_back("end"); });
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Lines{"render", "end", "deferred"}));
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Lines{"render", "end"}));
}

TEST(ActionQueue, DrainsOnePerCallInOrderWhileAWorkerEnqueues) {
    eng::ActionQueue queue;
    constexpr int kCount = 2000;
    // Touched by the main thread alone: the worker only enqueues, and the actions run inside
    // RunOne() here. That is why the vector needs no lock.
    std::vector<int> ran;
    std::atomic<bool> started{false};
    std::thread worker([&] {
        started = true;
        for (int i = 0; i < kCount; ++i) queue.Enqueue([&ran, i] { ran.push_back(i); });
    });
    while (!started) std::this_thread::yield();
    while (static_cast<int>(ran.size()) < kCount) {
        std::size_t before = ran.size();
        if (queue.RunOne()) EXPECT_EQ(ran.size(), before + 1) << "one action per call";
        else std::this_thread::yield();
    }
    worker.join();
    EXPECT_FALSE(queue.RunOne());
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(ran[i], i);

    // The outer action only queues the inner one, so the remaining count of 1 shows that a single
    // call does not go on to run it.
    queue.Enqueue([&] { queue.Enqueue([&] { ran.push_back(-1); }); });
    EXPECT_TRUE(queue.RunOne()) << "an action may enqueue: the lock is not held while it runs";
    EXPECT_EQ(queue.Count(), 1u);
}

// What a listener on another thread hands over must outlive the call that brought it.
TEST(ActionQueue, OnMainThreadQueuesTheHandlerWithCopiesOfItsArguments) {
    eng::ActionQueue& queue = eng::MainThreadQueue();
    // This queue is shared beyond the test, so leftovers are dropped before counting on its
    // contents.
    queue.Clear();
    std::vector<std::string> heard;
    const auto mainThread = std::this_thread::get_id();
    auto handler = eng::OnMainThread([&](int code, const std::string& text) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        heard.push_back(std::to_string(code) + " " + text);
    });
    std::thread worker([&] {
        // Overwriting this string after the first call, and passing a temporary to the second,
        // would spoil the heard texts if the handler kept references.
        std::string text = "guest-1";
        handler(1, text);
        text = "changed after the call";
        handler(2, std::string("gone at once"));
    });
    worker.join();
    EXPECT_TRUE(heard.empty()) << "nothing runs on the calling thread";
    while (queue.RunOne()) {
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"1 guest-1", "2 gone at once"}));
}

// A value that cannot be made (out of memory while loading a save) leaves the map as it was.
struct Fragile {
    // While set, the default and move constructors throw but the int constructor does not, so a
    // test can make the argument and have the map fail to take it. Declaring the moves removes the
    // copies, so the map cannot fall back on copying.
    static inline bool fail = false;
    int v = 0;
    Fragile() { if (fail) throw std::runtime_error("no memory"); }
    explicit Fragile(int x) : v(x) {}
    Fragile(Fragile&& o) : v(o.v) { if (fail) throw std::runtime_error("no memory"); }
    Fragile& operator=(Fragile&&) = default;
};

TEST(OrderedMapTest, AnEntryThatCannotBeMadeLeavesNoKeyBehind) {
    const std::function<void(eng::OrderedMap<std::string, Fragile>&)> adds[] = {
        [](auto& m) { m.Insert("b", Fragile(2)); },
        [](auto& m) { m["b"]; },
    };
    // Both ways in are tried: Insert fails while taking over a finished value, operator[] while
    // making a default one.
    for (const auto& add : adds) {
        eng::OrderedMap<std::string, Fragile> map;
        map.Insert("a", Fragile(1));
        Fragile::fail = true;
        EXPECT_THROW(add(map), std::runtime_error);
        Fragile::fail = false;
        EXPECT_FALSE(map.Contains("b"));
        EXPECT_EQ(map.Find("b"), nullptr);
        ASSERT_EQ(map.size(), 1u);
        // Adding another key after the failure shows that lookup and stored values still agree.
        map.Insert("c", Fragile(3));
        ASSERT_NE(map.Find("c"), nullptr);
        EXPECT_EQ(map.Find("c")->v, 3);
        EXPECT_EQ(map.Find("a")->v, 1);
    }
}

}  // namespace
}  // namespace enginetest
