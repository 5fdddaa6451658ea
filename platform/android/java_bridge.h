#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The Java-bridge shape: static calls on a named Java class by method name with an argument
// array, and proxies that implement a named Java interface and receive callbacks by method
// name. A phone build binds this to JNI; the desktop build resolves class names through a
// registry of "Java classes" written in C++ (the SDK stand-in registers itself there).

namespace eng::android {

class JavaProxy;

// One argument or result of a bridge call: a Java String, int, boolean, double, long[], a
// proxy object, or null. Enumerations travel as int, records as their JSON text.
class JavaValue {
public:
    enum class Kind { Null, String, Int, Boolean, Double, LongArray, Proxy };

    JavaValue() = default;
    JavaValue(std::string v) : kind_(Kind::String), string_(std::move(v)) {}
    JavaValue(const char* v) : kind_(Kind::String), string_(v ? v : "") {}
    JavaValue(std::string_view v) : kind_(Kind::String), string_(v) {}
    JavaValue(int v) : kind_(Kind::Int), int_(v) {}
    JavaValue(bool v) : kind_(Kind::Boolean), bool_(v) {}
    JavaValue(double v) : kind_(Kind::Double), double_(v) {}
    JavaValue(std::vector<std::int64_t> v) : kind_(Kind::LongArray), longs_(std::move(v)) {}
    // A null proxy is a Java null.
    template <class P, class = std::enable_if_t<std::is_base_of_v<JavaProxy, P>>>
    JavaValue(std::shared_ptr<P> proxy) : kind_(proxy ? Kind::Proxy : Kind::Null), proxy_(std::move(proxy)) {}
    JavaValue(std::nullptr_t) {}

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }

    // Typed reads; nullptr when the value holds another kind.
    const std::string* AsString() const { return kind_ == Kind::String ? &string_ : nullptr; }
    const std::int32_t* AsInt() const { return kind_ == Kind::Int ? &int_ : nullptr; }
    const bool* AsBool() const { return kind_ == Kind::Boolean ? &bool_ : nullptr; }
    const double* AsDouble() const { return kind_ == Kind::Double ? &double_ : nullptr; }
    const std::vector<std::int64_t>* AsLongArray() const { return kind_ == Kind::LongArray ? &longs_ : nullptr; }
    std::shared_ptr<JavaProxy> AsProxy() const { return kind_ == Kind::Proxy ? proxy_ : nullptr; }

    // Short text for call logs: strings as they are, booleans true/false, a proxy as its
    // interface name without the outer class, null as "null".
    std::string Describe() const;

private:
    // Plain members rather than a variant: one value of a bridge call is small and short-lived.
    Kind kind_ = Kind::Null;
    std::string string_;
    std::int32_t int_ = 0;
    bool bool_ = false;
    double double_ = 0;
    std::vector<std::int64_t> longs_;
    std::shared_ptr<JavaProxy> proxy_;
};

using JavaArgs = std::vector<JavaValue>;

const char* KindName(JavaValue::Kind kind);
// "name(String, int)" for error lines.
std::string DescribeSignature(std::string_view method, const JavaArgs& args);

// Maps C++ parameter types to argument kinds for JavaMethodTable::Add.
template <class T> struct JavaKindOf;
template <> struct JavaKindOf<std::string> { static constexpr auto kind = JavaValue::Kind::String; };
template <> struct JavaKindOf<int> { static constexpr auto kind = JavaValue::Kind::Int; };
template <> struct JavaKindOf<bool> { static constexpr auto kind = JavaValue::Kind::Boolean; };
template <> struct JavaKindOf<double> { static constexpr auto kind = JavaValue::Kind::Double; };
template <> struct JavaKindOf<std::vector<std::int64_t>> { static constexpr auto kind = JavaValue::Kind::LongArray; };
template <> struct JavaKindOf<std::shared_ptr<JavaProxy>> { static constexpr auto kind = JavaValue::Kind::Proxy; };

namespace detail {
// A Java null read as a String parameter is the empty text, as a proxy parameter nullptr.
template <class T> T ReadArg(const JavaValue& v) {
    if constexpr (std::is_same_v<T, std::string>) return v.AsString() ? *v.AsString() : std::string();
    else if constexpr (std::is_same_v<T, int>) return *v.AsInt();
    else if constexpr (std::is_same_v<T, bool>) return *v.AsBool();
    else if constexpr (std::is_same_v<T, double>) return *v.AsDouble();
    else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) return *v.AsLongArray();
    else return v.AsProxy();
}
}  // namespace detail

// Methods by name and argument kinds, so overloads (onReward(double) and onReward()) are
// told apart the way Java tells them apart. Fill it while constructing its owner; it is
// read-only afterwards and may then be called from any thread.
class JavaMethodTable {
public:
    // R is void, bool or std::string; A... are the parameter types in Java order.
    template <class R, class... A, class F>
    void Add(std::string name, F&& body) {
        entries_.push_back(Entry{std::move(name), {JavaKindOf<A>::kind...},
            [fn = std::forward<F>(body)](const JavaArgs& args) -> JavaValue {
                return Dispatch<R, A...>(fn, args, std::index_sequence_for<A...>{});
            }});
    }

    // nullopt when no method of that name takes arguments of these kinds.
    std::optional<JavaValue> Call(std::string_view name, const JavaArgs& args) const;
    bool Has(std::string_view name, const JavaArgs& args) const;

private:
    template <class R, class... A, class F, std::size_t... I>
    static JavaValue Dispatch(const F& fn, const JavaArgs& args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            fn(detail::ReadArg<A>(args[I])...);
            return JavaValue();
        } else {
            return JavaValue(R(fn(detail::ReadArg<A>(args[I])...)));
        }
    }
    struct Entry {
        std::string name;
        std::vector<JavaValue::Kind> kinds;
        std::function<JavaValue(const JavaArgs&)> call;
    };
    const Entry* Find(std::string_view name, const JavaArgs& args) const;
    std::vector<Entry> entries_;
};

// A C++ object that implements one Java interface. The Java side calls Invoke with the
// interface method's name; derived classes register their methods in their constructor.
// - Held by shared_ptr: whoever calls back (the SDK) keeps the proxy alive until done.
// - Invoke may run on any thread; it runs the method on the calling thread.
class JavaProxy {
public:
    explicit JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~JavaProxy() = default;
    JavaProxy(const JavaProxy&) = delete;
    JavaProxy& operator=(const JavaProxy&) = delete;

    // The full Java interface name, "com.example.Outer$Listener".
    const std::string& InterfaceName() const { return interfaceName_; }
    // The part after the last '$' (or '.'), for logs.
    std::string ShortInterfaceName() const;

    // False, with an error line, when the interface has no such method.
    bool Invoke(std::string_view method, const JavaArgs& args = {});

protected:
    template <class... A, class F>
    void Method(std::string name, F&& body) {
        methods_.Add<void, A...>(std::move(name), std::forward<F>(body));
    }

private:
    std::string interfaceName_;
    JavaMethodTable methods_;
};

// A "Java class" implemented in C++ (desktop builds and tests).
class JavaClassImpl {
public:
    virtual ~JavaClassImpl() = default;
    // Runs a static method. nullopt when the class has no such method or signature; a void
    // method answers a null value.
    virtual std::optional<JavaValue> CallStatic(std::string_view method, const JavaArgs& args) = 0;
};

// The class registry. Registering a name again replaces the earlier class; Unregister with
// an impl removes the name only while it still maps to that impl. Thread-safe.
void RegisterJavaClass(const std::string& name, std::shared_ptr<JavaClassImpl> impl);
void UnregisterJavaClass(const std::string& name, const JavaClassImpl* impl = nullptr);
std::shared_ptr<JavaClassImpl> FindJavaClass(const std::string& name);

// A handle on a Java class, resolved when made; make a new one per call so that a class
// registered later is seen.
// - A missing class or method logs one error line naming both and answers the default
//   (nothing, false, ""): the game goes on without the SDK.
// - Calls run on the calling thread; the class decides where its callbacks run.
class JavaClass {
public:
    explicit JavaClass(std::string name);

    const std::string& name() const { return name_; }
    bool Exists() const { return impl_ != nullptr; }

    template <class... A> void CallStatic(std::string_view method, A&&... args) {
        Call(method, JavaArgs{JavaValue(std::forward<A>(args))...});
    }
    template <class... A> bool CallStaticBool(std::string_view method, A&&... args) {
        auto result = Call(method, JavaArgs{JavaValue(std::forward<A>(args))...});
        if (result && result->AsBool()) return *result->AsBool();
        if (result) ReportWrongResult(method, "boolean");
        return false;
    }
    template <class... A> std::string CallStaticString(std::string_view method, A&&... args) {
        auto result = Call(method, JavaArgs{JavaValue(std::forward<A>(args))...});
        if (result && result->AsString()) return *result->AsString();
        if (result && !result->IsNull()) ReportWrongResult(method, "String");
        return {};
    }

    // The call itself: nullopt after logging when the class or method is missing.
    std::optional<JavaValue> Call(std::string_view method, const JavaArgs& args);

private:
    void ReportWrongResult(std::string_view method, const char* expected) const;
    std::string name_;
    std::shared_ptr<JavaClassImpl> impl_;
};

}  // namespace eng::android
