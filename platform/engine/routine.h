#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

// Resumable routines as C++20 coroutines, started by Component::StartCoroutine and owned by
// that component. Each co_await is a frame boundary: re-check every handle after it.
//
//   eng::Routine LoadInfo() {
//       LoadFirstAtlases();
//       co_await eng::WaitSeconds(0);   // the next step runs on a later frame
//       ...
//   }
//
// Awaitables: NextFrame() (resumes in the routines phase of the next frame), WaitSeconds(s)
// (virtual time; 0 behaves as NextFrame), WaitForEndOfFrame() (the end-of-frame phase of
// this frame), WaitUntil(pred) (checked once per frame in the routines phase, first on the
// next frame), and another Routine (runs nested; the outer resumes when it ends).
// A routine runs synchronously up to its first co_await inside StartCoroutine.
// Write routines as member functions or capture-less lambdas taking their inputs as
// parameters: a capturing lambda's captures die with the lambda object, before the routine ends.
// An exception that leaves a routine ends it (and its outer routines) and is logged.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a Routine runs it nested, at once; when it ends without waiting, the outer goes on.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> outer);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// What a suspended routine waits for; the scheduler in engine.cpp reads it.
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, EndOfFrame, Until, Nested };
    Kind kind = Kind::None;
    double resumeAt = 0;             // Seconds: engine time to resume at
    std::function<bool()> until;     // Until
    Routine::Handle nested;          // Nested: the inner routine
    long frame = 0;                  // frame it started waiting in: no wait ends in that frame
};

struct Routine::promise_type {
    RoutineWait wait;
    std::coroutine_handle<> continuation;  // outer routine of a nested one
    bool done = false;
    bool failed = false;      // ended by an exception; `error` holds its message
    std::string error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { done = true; return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Names one running routine for StopCoroutine; 0 names none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace eng
