/*
 * Connects a component to the running engine. Enabling, routines and delayed calls are forwarded
 * to the engine's internal lists, while named methods are kept in the component's own table, where
 * delayed calls look them up when they fall due. Most operations first ask whether an engine
 * exists, since a component may be used or destroyed without one.
 */
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/engine_impl.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace eng {

std::string TypeName(const Component& c) {
    // typeid on a reference to a polymorphic object gives the class of the actual object, not
    // Component.
    const char* mangled = typeid(c).name();
    int status = 0;
    // The demangler allocates with malloc, hence std::free as the deleter. If it fails, the raw
    // name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Logs name the class as the game does ("UIAttire"), without namespaces.
    if (name.find('<') == std::string::npos)
        if (std::size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

void LogCallbackException(const Component& component, std::string_view what, std::string_view message) {
    std::string path = component.HasOwner() ? component.gameObject().Path() : std::string("(detached)");
    LogEmit(LogKind::Exception, "Engine: " + std::string(what) + " of " + path + " (" + TypeName(component) +
                                    ") threw: " + std::string(message));
}

Component::~Component() {
    // Takes the component out of the engine's lists so that no walk meets a dead pointer. The
    // derived part is already gone here, which is why the engine delivers OnDisable and OnDestroy
    // before it deletes a component.
    if (!Engine::Exists()) return;
    Engine::Impl& impl = Engine::Get().impl();
    impl.Unregister(*this);
    impl.StopRoutinesOf(*this);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake this calls nothing; the new flag is read when the engine awakens the component.
    if (owner_ && Engine::Exists()) Engine::Get().impl().RefreshEnabled(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

// [Routines]

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!Engine::Exists()) {
        LogError(TypeName(*this) + ": cannot start a routine without an engine");
        return {};
    }
    return Engine::Get().impl().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (!handle || !Engine::Exists()) return;
    for (auto& e : Engine::Get().impl().routines)
        if (e->id == handle.id && e->owner == this) {
            Engine::Get().impl().StopRoutine(*e);
            return;
        }
}

void Component::StopAllCoroutines() {
    if (Engine::Exists()) Engine::Get().impl().StopRoutinesOf(*this);
}

// [Named methods]

void Component::RegisterMethod(std::string name, std::function<void()> method) {
    // Registering a name again replaces the earlier method.
    methods_.insert_or_assign(std::move(name), std::move(method));
}

bool Component::HasMethod(std::string_view name) const { return methods_.find(name) != methods_.end(); }

bool Component::CallMethod(std::string_view name) {
    auto it = methods_.find(name);
    if (it == methods_.end()) return false;
    auto method = it->second;  // a copy: the method may re-register itself
    // A name registered with an empty function still counts as found.
    if (method) method();
    return true;
}

// [Invoke]

void Component::Invoke(std::string_view method, float delaySeconds) {
    // Destruction has already cancelled this component's delayed calls, so no new ones are
    // accepted.
    if (!Engine::Exists() || destroying_) return;
    if (!HasMethod(method)) {
        LogWarning(TypeName(*this) + ": no method \"" + std::string(method) + "\" to invoke" +
                   (owner_ ? " on " + owner_->Path() : std::string()));
        return;
    }
    Engine& engine = Engine::Get();
    Engine::Impl& impl = engine.impl();
    InvokeEntry e;
    e.seq = impl.nextInvokeSeq++;
    e.target = Ref<Component>(this);
    e.method = std::string(method);
    // Counted from the current frame's time; a negative delay acts as 0. A call queued by an
    // invoked method waits for the next frame at least, because RunInvokes picks the due entries
    // before it runs them.
    e.dueAt = engine.Time().time + std::max(0.0f, delaySeconds);
    impl.invokes.push_back(std::move(e));
}

void Component::InvokeRepeating(std::string_view method, float firstDelay, float period) {
    // Written this way to catch NaN too. RunInvokes divides by the period, so 0 must not get
    // through.
    if (!(period > 0)) {
        LogWarning(TypeName(*this) + ": InvokeRepeating of \"" + std::string(method) +
                   "\" needs a period above 0; it runs once");
        Invoke(method, firstDelay);
        return;
    }
    std::size_t before = Engine::Exists() ? Engine::Get().impl().invokes.size() : 0;
    Invoke(method, firstDelay);
    if (!Engine::Exists()) return;
    auto& invokes = Engine::Get().impl().invokes;
    // Invoke adds nothing when the method is unknown or the component is being destroyed. Without
    // this test the last entry, possibly of another component, would be made repeating.
    if (invokes.size() > before) {
        invokes.back().repeating = true;
        invokes.back().period = period;
    }
}

void Component::CancelInvoke(std::string_view method) {
    if (Engine::Exists()) Engine::Get().impl().CancelInvokes(*this, method, false);
}

void Component::CancelInvoke() {
    if (Engine::Exists()) Engine::Get().impl().CancelInvokes(*this, {}, true);
}

bool Component::IsInvoking(std::string_view method) const {
    if (!Engine::Exists()) return false;
    // Cancelled entries can stay in the list until RunInvokes erases them, so they are skipped
    // here.
    for (const auto& e : Engine::Get().impl().invokes)
        if (!e.cancelled && e.method == method && e.target.Get() == this) return true;
    return false;
}

}  // namespace eng
