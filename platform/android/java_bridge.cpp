/*
 * Runs methods by name and argument kinds in both directions. For calls into a class, JavaClass
 * looks its name up once in a mutex-guarded registry and forwards to the implementation it then
 * holds. For callbacks, JavaProxy::Invoke hands the name and arguments to the proxy's
 * JavaMethodTable, which picks the overload. JavaClass and JavaProxy log an error line when the
 * target is missing.
 */
#include "platform/android/java_bridge.h"

#include <charconv>
#include <map>
#include <mutex>

#include "platform/engine/log.h"

namespace eng::android {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<JavaClassImpl>, std::less<>> classes;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// A Java null fits any reference parameter.
bool Fits(JavaValue::Kind param, const JavaValue& arg) {
    if (arg.kind() == param) return true;
    // Only these two kinds can take a null: ReadArg turns it into empty text or nullptr, but for
    // the other kinds it dereferences the typed read, which is nullptr for a null value.
    return arg.IsNull() && (param == JavaValue::Kind::String || param == JavaValue::Kind::Proxy);
}

}  // namespace

std::string JavaValue::Describe() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::String: return *AsString();
        case Kind::Int: return std::to_string(*AsInt());
        case Kind::Boolean: return *AsBool() ? "true" : "false";
        case Kind::Double: {
            char buf[64];
            // to_chars writes the shortest text that reads back as the same double, whatever the
            // locale: 0.01 gives "0.01" and 1.0 gives "1".
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *AsDouble());
            return ec == std::errc() ? std::string(buf, end) : std::string("?");
        }
        case Kind::LongArray: {
            std::string out = "[";
            for (std::size_t i = 0; i < AsLongArray()->size(); ++i) {
                if (i) out += ",";
                out += std::to_string((*AsLongArray())[i]);
            }
            return out + "]";
        }
        case Kind::Proxy: return AsProxy()->ShortInterfaceName();
    }
    return "?";
}

const char* KindName(JavaValue::Kind kind) {
    switch (kind) {
        case JavaValue::Kind::Null: return "null";
        case JavaValue::Kind::String: return "String";
        case JavaValue::Kind::Int: return "int";
        case JavaValue::Kind::Boolean: return "boolean";
        case JavaValue::Kind::Double: return "double";
        case JavaValue::Kind::LongArray: return "long[]";
        case JavaValue::Kind::Proxy: return "proxy";
    }
    return "?";
}

std::string DescribeSignature(std::string_view method, const JavaArgs& args) {
    std::string out(method);
    out += "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].kind() == JavaValue::Kind::Proxy ? args[i].AsProxy()->ShortInterfaceName()
                                                         : KindName(args[i].kind());
    }
    return out + ")";
}

// The first fitting entry in the order of Add wins: with f(String) added before f(proxy), the call
// f(null) fits both and takes the String one. The pointer leads into entries_, so another Add may
// invalidate it.
const JavaMethodTable::Entry* JavaMethodTable::Find(std::string_view name, const JavaArgs& args) const {
    for (const Entry& e : entries_) {
        if (e.name != name || e.kinds.size() != args.size()) continue;
        bool fits = true;
        for (std::size_t i = 0; i < args.size() && fits; ++i) fits = Fits(e.kinds[i], args[i]);
        if (fits) return &e;
    }
    return nullptr;
}

std::optional<JavaValue> JavaMethodTable::Call(std::string_view name, const JavaArgs& args) const {
    const Entry* e = Find(name, args);
    if (!e) return std::nullopt;
    return e->call(args);
}

bool JavaMethodTable::Has(std::string_view name, const JavaArgs& args) const { return Find(name, args) != nullptr; }

std::string JavaProxy::ShortInterfaceName() const {
    auto cut = interfaceName_.find_last_of("$.");
    return cut == std::string::npos ? interfaceName_ : interfaceName_.substr(cut + 1);
}

bool JavaProxy::Invoke(std::string_view method, const JavaArgs& args) {
    // A void method answers an engaged optional holding a null value, so this tests whether the
    // method was found, not what it returned.
    if (methods_.Call(method, args)) return true;
    LogError("JavaProxy: " + interfaceName_ + " has no method " + DescribeSignature(method, args));
    return false;
}

void RegisterJavaClass(const std::string& name, std::shared_ptr<JavaClassImpl> impl) {
    Registry& r = TheRegistry();
    // Declared before the lock and so destroyed after it: a destructor that calls the registry
    // again would otherwise deadlock on the non-recursive mutex.
    std::shared_ptr<JavaClassImpl> replaced;  // released outside the lock
    std::lock_guard lock(r.mutex);
    auto& slot = r.classes[name];
    replaced = std::move(slot);
    slot = std::move(impl);
}

void UnregisterJavaClass(const std::string& name, const JavaClassImpl* impl) {
    Registry& r = TheRegistry();
    std::shared_ptr<JavaClassImpl> removed;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.classes.find(name);
        if (it == r.classes.end() || (impl && it->second.get() != impl)) return;
        removed = std::move(it->second);
        r.classes.erase(it);
    }
}

// The caller shares ownership, so the class stays usable even if another thread unregisters or
// replaces it.
std::shared_ptr<JavaClassImpl> FindJavaClass(const std::string& name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(name);
    return it == r.classes.end() ? nullptr : it->second;
}

// Looks up by name_ because the parameter has been moved from; this relies on name_ being declared
// before impl_.
JavaClass::JavaClass(std::string name) : name_(std::move(name)), impl_(FindJavaClass(name_)) {}

std::optional<JavaValue> JavaClass::Call(std::string_view method, const JavaArgs& args) {
    if (!impl_) {
        LogError("JavaClass: no class " + name_ + " for " + DescribeSignature(method, args));
        return std::nullopt;
    }
    // The registry lock is not held here, so the implementation may itself register or look up
    // classes.
    auto result = impl_->CallStatic(method, args);
    if (!result) LogError("JavaClass: " + name_ + " has no static method " + DescribeSignature(method, args));
    return result;
}

void JavaClass::ReportWrongResult(std::string_view method, const char* expected) const {
    LogError("JavaClass: " + name_ + "." + std::string(method) + " did not answer a " + expected);
}

}  // namespace eng::android
