/*
 * Checks how native code and Java classes reach each other by name. A proxy picks its handler by
 * method name and argument kinds, while a class handle looks its implementation up in a registry.
 * Probe and FakeClass record what reaches them, and LogCapture is in place before the calls
 * because a call that matches nothing must leave a log line as well as an empty result.
 */
#include "platform/android/java_bridge.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "tests/support/log_capture.h"

namespace eng::android {
namespace {

using testsupport::LogCapture;

class Probe final : public JavaProxy {
public:
    Probe() : JavaProxy("com.example.Outer$Probe") {
        // The double is cut to an int for the record, so 2.0 reads as onReward(2). The handlers
        // capture `this`, so a Probe has to stay where it was made.
        Method<double>("onReward", [this](double v) { heard.push_back("onReward(" + std::to_string(int(v)) + ")"); });
        Method<>("onReward", [this] { heard.push_back("onReward()"); });
        Method<int, std::string>("onFail", [this](int code, const std::string& s) {
            heard.push_back("onFail(" + std::to_string(code) + "," + s + ")");
        });
    }
    std::vector<std::string> heard;
};

TEST(JavaProxy, DispatchesByNameAndArgumentKinds) {
    struct Case {
        const char* method;
        JavaArgs args;
        bool found;
        const char* heard;
    };
    const std::vector<Case> cases = {
        {"onReward", {2.0}, true, "onReward(2)"},
        {"onReward", {}, true, "onReward()"},
        {"onFail", {-3, "down"}, true, "onFail(-3,down)"},
        {"onFail", {-3, JavaValue()}, true, "onFail(-3,)"},  // a Java null String reads as ""
        {"onReward", {2}, false, ""},                        // int is not double
        {"onFail", {"down", -3}, false, ""},                 // wrong order
        {"onClosed", {}, false, ""},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(DescribeSignature(c.method, c.args));
        // A new Probe per case keeps earlier records out, while the one log gathers the lines of
        // all cases for the check after the loop.
        Probe probe;
        EXPECT_EQ(probe.Invoke(c.method, c.args), c.found);
        if (c.found) EXPECT_EQ(probe.heard, std::vector<std::string>{c.heard});
        else EXPECT_TRUE(probe.heard.empty());
    }
    EXPECT_NE(log.All().find("JavaProxy: com.example.Outer$Probe has no method onClosed()"), std::string::npos);
}

class FakeClass final : public JavaClassImpl {
public:
    std::optional<JavaValue> CallStatic(std::string_view method, const JavaArgs& args) override {
        // Noted before the name is looked at, so that calls to unknown methods leave their
        // signature too.
        last = DescribeSignature(method, args);
        if (method == "Ready") return JavaValue(true);
        if (method == "Name") return JavaValue("fake");
        if (method == "Nothing") return JavaValue();
        // nullopt means there is no such method, which the caller logs; an empty JavaValue, as for
        // Nothing, is a real answer that happens to be null.
        return std::nullopt;
    }
    std::string last;
};

TEST(JavaClass, ResolvesThroughTheRegistryPerHandle) {
    const std::string name = "com.example.Fake";
    LogCapture log;
    // Made while the name is still unregistered, so its calls give false and log the missing
    // class, even after the registration below.
    JavaClass before(name);
    EXPECT_FALSE(before.Exists());
    EXPECT_FALSE(before.CallStaticBool("Ready"));
    EXPECT_NE(log.All().find("JavaClass: no class com.example.Fake for Ready()"), std::string::npos);

    auto fake = std::make_shared<FakeClass>();
    RegisterJavaClass(name, fake);
    EXPECT_FALSE(before.Exists()) << "a handle keeps what it resolved when made";
    JavaClass after(name);
    EXPECT_TRUE(after.CallStaticBool("Ready"));
    EXPECT_EQ(after.CallStaticString("Name"), "fake");
    // Signatures use Java's type names: 7 is an int, 1.5 a double and a vector of 64-bit integers
    // a long[]. FakeClass has no Any, so this call gets its signature recorded and is logged as
    // missing.
    after.CallStatic("Any", "text", 7, false, 1.5, std::vector<std::int64_t>{1, 2});
    EXPECT_EQ(fake->last, "Any(String, int, boolean, double, long[])");
    EXPECT_NE(log.All().find("JavaClass: com.example.Fake has no static method Any("), std::string::npos);

    // A null answer reads as false, and a boolean asked for as a String reads as "" with a log
    // line.
    EXPECT_FALSE(after.CallStaticBool("Nothing"));
    EXPECT_EQ(after.CallStaticString("Ready"), "");
    EXPECT_NE(log.All().find("Ready did not answer a String"), std::string::npos);

    // Removal takes effect only when the pointer matches the registered one, so a former owner
    // cannot remove its successor. The address of `log` merely serves as a pointer that differs.
    UnregisterJavaClass(name, reinterpret_cast<const JavaClassImpl*>(&log));  // not the registered one
    EXPECT_TRUE(JavaClass(name).Exists());
    UnregisterJavaClass(name, fake.get());
    EXPECT_FALSE(JavaClass(name).Exists());
}

}  // namespace
}  // namespace eng::android
