/*
 * Checks how coroutine routines and named delayed calls run against the engine's virtual clock. A
 * host component starts a routine on itself, the test steps the engine by fixed amounts, and marks
 * or counters left by the routine show which frame each part ran in. Tests then end routines in
 * several ways: by hiding or destroying the owner, by handle, and by an exception. The last tests
 * drive calls registered by name through the same stepping, so every result depends on the sum of
 * the step lengths and not on real time.
 */
#include <functional>
#include <stdexcept>

#include "tests/platform/engine/engine_fixture.h"

namespace enginetest {
namespace {

using eng::Component;
using eng::Phase;
using eng::Ref;
using eng::Routine;
using eng::SceneObject;

// Sets a flag when the routine frame holding it is destroyed.
struct Sentinel {
    // Points outside the coroutine frame, because the flag is read after the frame is gone.
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

// Runs a routine given by the test, optionally from its first Update.
class Host final : public Component {
public:
    std::function<Routine(Host&)> body;
    bool startInUpdate = false;
    eng::RoutineHandle handle;
    // Starting from here places the routine's first segment inside frame 1, whereas a direct
    // StartCoroutine before any step runs it in frame 0.
    void Update() override {
        if (startInUpdate && body) {
            // Cleared before the start so that later frames do not launch a second copy of the
            // routine.
            startInUpdate = false;
            handle = StartCoroutine(body(*this));
        }
    }
};

class RoutineTest : public EngineTest {
protected:
    void SetUp() override { host = engine.CreateObject("Host")->AddComponent<Host>(); }
    Host* host = nullptr;
};

// Marks where each step of a routine ran: "<label>@<frame>", with "/eof" in the end-of-frame phase.
struct Timeline {
    // Switched by the phase hooks of the test: the Input hook clears it and the Render hook sets
    // it, so a mark made after render in a frame gets the "/eof" suffix.
    bool endOfFrame = false;
    Lines marks;
    void Mark(const std::string& label) {
        marks.push_back(label + "@" + std::to_string(eng::Time().frameCount) + (endOfFrame ? "/eof" : ""));
    }
};

struct TimingCase {
    const char* what;
    bool startInUpdate;  // else started before the first frame
    // Routines take their data as parameters, not captures: a coroutine frame keeps its
    // parameters, but a lambda's captures stay in the closure, which may be gone when the routine
    // resumes.
    std::function<Routine(Timeline&, bool&)> body;
    Lines expected;
};

TEST(Routines, WaitsEndOnVirtualTime) {
    // Frames of 0.1 s; `flag` is raised from frame 3 on.
    const TimingCase cases[] = {
        {"NextFrame started before the first frame", false,
         [](Timeline& t, bool&) -> Routine {
             t.Mark("a");
             co_await eng::NextFrame();
             t.Mark("b");
             co_await eng::NextFrame();
             t.Mark("c");
         },
         {"a@0", "b@1", "c@2"}},
        {"NextFrame started in Update waits for the next frame", true,
         [](Timeline& t, bool&) -> Routine {
             t.Mark("a");
             co_await eng::NextFrame();
             t.Mark("b");
         },
         {"a@1", "b@2"}},
        {"WaitSeconds(0) behaves as NextFrame", true,
         [](Timeline& t, bool&) -> Routine {
             co_await eng::WaitSeconds(0);
             t.Mark("b");
         },
         {"b@2"}},
        {"WaitSeconds counts virtual time from the await", false,
         [](Timeline& t, bool&) -> Routine {
             // Awaited at t=0, so it is due at 0.25. Frames fall at 0.1, 0.2 and 0.3, and the
             // first one at or past the due time is frame 3. The next wait counts from 0.3, not
             // from 0.25, and ends at 0.4 in frame 4.
             co_await eng::WaitSeconds(0.25);
             t.Mark("b");
             co_await eng::WaitSeconds(0.1);
             t.Mark("c");
         },
         {"b@3", "c@4"}},
        {"WaitForEndOfFrame resumes after render in the same frame", true,
         [](Timeline& t, bool&) -> Routine {
             co_await eng::WaitForEndOfFrame();
             t.Mark("b");
             co_await eng::WaitForEndOfFrame();
             t.Mark("c");
         },
         {"b@1/eof", "c@2/eof"}},
        {"WaitUntil is first checked on the next frame", false,
         [](Timeline& t, bool&) -> Routine {
             // Even a predicate that is already true costs one frame: the start is in frame 0 and
             // the mark in frame 1.
             co_await eng::WaitUntil([] { return true; });
             t.Mark("b");
         },
         {"b@1"}},
        {"WaitUntil resumes in the frame its predicate turns true", false,
         [](Timeline& t, bool& flag) -> Routine {
             // The Input hook raises the flag in frame 3 and the predicate is tested later in that
             // same frame, hence b@3 and not b@4.
             co_await eng::WaitUntil([&flag] { return flag; });
             t.Mark("b");
         },
         {"b@3"}},
        {"a nested routine runs at once and the outer goes on when it ends", false,
         [](Timeline& t, bool&) -> Routine {
             t.Mark("a");
             co_await [](Timeline& t) -> Routine {
                 t.Mark("in");
                 co_await eng::NextFrame();
                 t.Mark("in2");
             }(t);
             t.Mark("b");
             // This inner routine ends without suspending, so the outer one passes straight
             // through it, and "quick" and "c" both land in frame 1.
             co_await [](Timeline& t) -> Routine {
                 t.Mark("quick");
                 co_return;
             }(t);
             t.Mark("c");
             co_await eng::NextFrame();
             t.Mark("d");
         },
         {"a@0", "in@0", "in2@1", "b@1", "quick@1", "c@1", "d@2"}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log{eng::LogKind::Warning};
        // A new engine for each case restarts the frame count and the time at zero, which the
        // expected marks rely on.
        eng::Engine engine;
        Timeline timeline;
        bool flag = false;
        engine.AddPhaseHook(Phase::Input, [&] {
            timeline.endOfFrame = false;
            flag = engine.Time().frameCount >= 3;
        });
        engine.AddPhaseHook(Phase::Render, [&] { timeline.endOfFrame = true; });
        Host* h = engine.CreateObject("Host")->AddComponent<Host>();
        h->body = [&](Host&) { return c.body(timeline, flag); };
        if (c.startInUpdate) h->startInUpdate = true;
        else h->StartCoroutine(h->body(*h));
        // Five frames run past the last expected mark, in frame 4, so a surplus resume would add a
        // mark and fail the comparison.
        for (int frame = 1; frame <= 5; ++frame) engine.Step(0.1f);
        EXPECT_EQ(timeline.marks, c.expected);
        EXPECT_TRUE(log.Lines().empty()) << log.All();
    }
}

TEST_F(RoutineTest, HidingOrDestroyingTheOwnerDestroysTheRoutine) {
    // `stop` ends the routine by acting on its owner. `after` undoes the hiding where that is
    // possible, to show that the routine does not come back.
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> stop;
        std::function<void(SceneObject&)> after;
    };
    const Case cases[] = {
        {"hidden", [](SceneObject& o) { o.SetActive(false); }, [](SceneObject& o) { o.SetActive(true); }},
        {"parent hidden", [](SceneObject& o) { o.parent()->SetActive(false); },
         [](SceneObject& o) { o.parent()->SetActive(true); }},
        {"destroyed", [](SceneObject& o) { eng::engine().Destroy(&o); }, [](SceneObject&) {}},
        {"component destroyed", [](SceneObject& o) { eng::engine().Destroy(o.GetComponent<Host>()); },
         [](SceneObject&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = engine.CreateObject("Parent");
        SceneObject* o = engine.CreateObject("Child", parent);
        Host* h = o->AddComponent<Host>();
        bool destroyed = false;
        int resumed = 0;
        h->StartCoroutine([](bool* d, int* r) -> Routine {
            // Lives in the coroutine frame. The loop below has no exit, so the flag can only be
            // set by the frame being destroyed from outside.
            Sentinel s{d};
            for (;;) {
                co_await eng::NextFrame();
                ++*r;
            }
        }(&destroyed, &resumed));
        engine.Step(0.1f);
        EXPECT_EQ(resumed, 1);
        c.stop(*o);
        EXPECT_TRUE(destroyed) << "the frame is destroyed at once";
        Ref<SceneObject> ref(o);
        // Showing the object again must not revive the routine: `resumed` has to stay at 1 through
        // the two steps that follow.
        if (ref) c.after(*o);
        engine.Step(0.1f);
        engine.Step(0.1f);
        EXPECT_EQ(resumed, 1) << "never resumed";
        // All cases share the fixture's engine, so each removes its own tree before the next one
        // builds another. The zero step runs a frame without advancing time.
        engine.Destroy(parent);
        engine.Step(0);
    }
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatRoutineAndDisablingDoesNotStopAny) {
    int a = 0, b = 0;
    // Counts before it first waits, so a routine already has 1 when StartCoroutine returns.
    auto counter = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await eng::NextFrame();
        }
    };
    eng::RoutineHandle ha = host->StartCoroutine(counter(&a));
    host->StartCoroutine(counter(&b));
    engine.Step(0.1f);
    host->StopCoroutine(ha);
    // Disabling the component is weaker than hiding its object: b goes on. Both counters stand at
    // 2 after the first step, then a is stopped at 2 while b reaches 3.
    host->SetEnabled(false);
    engine.Step(0.1f);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);

    host->gameObject().SetActive(false);
    // A refused start gives a handle with id 0 and logs a message instead of throwing.
    EXPECT_EQ(host->StartCoroutine(counter(&a)).id, 0u);
    EXPECT_TRUE(log.Has("cannot start a routine on Host")) << log.All();
}

TEST_F(RoutineTest, AnExceptionEndsOnlyItsRoutineAndIsLoggedWithThePath) {
    int other = 0;
    host->StartCoroutine([](int* n) -> Routine {
        for (;;) {
            co_await eng::NextFrame();
            ++*n;
        }
    }(&other));
    host->StartCoroutine([]() -> Routine {
        co_await eng::NextFrame();
        co_await []() -> Routine {
            co_await eng::NextFrame();
            // Thrown in frame 2: the outer routine waits out frame 1, then starts this one, which
            // waits one frame more. The exception passes through the outer await and ends both.
            throw std::runtime_error("no atlas");
        }();
        ADD_FAILURE() << "the outer routine must not go on after the inner one threw";
    }());
    for (int i = 0; i < 4; ++i) engine.Step(0.1f);
    EXPECT_TRUE(log.Has("routine of Host (")) << log.All();
    EXPECT_TRUE(log.Has("no atlas"));
    // One failure gives one line, although two nested routines were ended by it.
    EXPECT_EQ(log.Lines().size(), 1u);
    // The neighbour counted in all four frames, including the one with the throw.
    EXPECT_EQ(other, 4);
}

// Named methods counted by name.
class Timed final : public Component {
public:
    // Names must be registered before a call is scheduled, since the tests invoke them straight
    // after AddComponent and an unknown name is reported at the Invoke itself.
    void Awake() override {
        RegisterMethod("Tick", [this] { ++ticks; });
        RegisterMethod("Once", [this] { ++once; });
        // Cancels another pending call from inside a running one.
        RegisterMethod("Stop", [this] { CancelInvoke("Tick"); });
    }
    int ticks = 0, once = 0;
};

TEST_F(EngineTest, InvokeRepeatingRunsAtMostOncePerFrameWithoutCatchUp) {
    auto* t = engine.CreateObject("T")->AddComponent<Timed>();
    t->InvokeRepeating("Tick", 1.0f, 1.0f);
    t->Invoke("Once", 0.5f);
    struct Step {
        float dt;
        int ticks, once;
    };
    // Each row is a step length and the totals expected after it. The 5.5 s step goes from t=2.0
    // to 7.5 and passes the due times 3, 4, 5, 6 and 7, yet adds one tick. The next is due at 8.0,
    // not at 8.5, so the grid is kept.
    const Step steps[] = {
        {0.4f, 0, 0}, {0.1f, 0, 1}, {0.5f, 1, 1}, {1.0f, 2, 1},
        {5.5f, 3, 1},  // t = 7.5: one call for the five missed ticks
        {0.4f, 3, 1}, {0.1f, 4, 1},  // t = 8.0: back on the 1 s grid
    };
    for (const Step& s : steps) {
        engine.Step(s.dt);
        EXPECT_EQ(t->ticks, s.ticks) << "at t=" << engine.Time().time;
        EXPECT_EQ(t->once, s.once) << "at t=" << engine.Time().time;
    }
    EXPECT_TRUE(t->IsInvoking("Tick"));
    EXPECT_FALSE(t->IsInvoking("Once"));
}

TEST_F(EngineTest, CancelInvokeAndHiddenObjects) {
    SceneObject* o = engine.CreateObject("T");
    auto* t = o->AddComponent<Timed>();
    t->InvokeRepeating("Tick", 0.1f, 0.1f);
    // Due times decide the order within a frame. At t=0.3 both this call (0.25) and the third tick
    // (0.3) are due, and the earlier one cancels the later.
    t->Invoke("Stop", 0.25f);
    for (int i = 0; i < 5; ++i) engine.Step(0.1f);
    EXPECT_EQ(t->ticks, 2) << "at t=0.3 the cancel, due since 0.25, runs before that frame's tick";
    EXPECT_FALSE(t->IsInvoking("Tick"));

    t->Invoke("Once", 0.1f);
    o->SetActive(false);
    engine.Step(0.5f);
    EXPECT_EQ(t->once, 0) << "paused while hidden";
    o->SetActive(true);
    // 0.01 s is less than the 0.1 s delay, so the call runs now only because its due time passed
    // while the object was hidden. Hiding holds the call back but neither drops it nor stops its
    // clock.
    engine.Step(0.01f);
    EXPECT_EQ(t->once, 1);

    t->InvokeRepeating("Tick", 0, 0.1f);
    t->Invoke("Once", 0);
    // Without a name it clears every pending call of the component. Both were scheduled with zero
    // delay and still had not run, so Invoke does not call the method on the spot.
    t->CancelInvoke();
    engine.Step(0.5f);
    EXPECT_EQ(t->ticks, 2);
    EXPECT_EQ(t->once, 1);

    t->Invoke("Missing", 0);
    // Logged with no step in between, so the name is looked up when the call is scheduled.
    EXPECT_TRUE(log.Has("Timed: no method \"Missing\" to invoke on T")) << log.All();
}

}  // namespace
}  // namespace enginetest
