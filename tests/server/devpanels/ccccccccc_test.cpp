/*
 * Checks that the permission screen's button asks the Android side for each storage permission
 * that is not yet granted. A fake Java class, registered under the name the app's bridge uses,
 * answers the queries and records the requests; the tests tap the button and compare that record
 * with the log. A second test leaves the class unregistered, as on a desktop, and expects each
 * permission to count as granted.
 */
#include "server/devpanels/ccccccccc.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "devpanels_fixture.h"
#include "platform/android/java_bridge.h"
#include "platform/ui/button.h"
#include "server/devpanels/AndroidPermission.h"

namespace devpanelstest {
namespace {

constexpr const char* kRead = "android.permission.READ_EXTERNAL_STORAGE";
constexpr const char* kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";

// The app's permission bridge as a phone would answer it: granted names, and the asks.
class FakePermissions final : public eng::android::JavaClassImpl {
public:
    explicit FakePermissions(std::set<std::string> granted) : granted_(std::move(granted)) {}
    std::optional<eng::android::JavaValue> CallStatic(std::string_view method,
                                                      const eng::android::JavaArgs& args) override {
        // An empty optional means the call could not be answered: wrong argument count, an
        // argument that is not a string, or a method unknown here. It differs from the valueless
        // JavaValue that requestPermission returns as its normal result.
        if (args.size() != 1 || !args[0].AsString()) return std::nullopt;
        std::lock_guard lock(mutex_);
        if (method == "hasPermission") return eng::android::JavaValue(granted_.count(*args[0].AsString()) > 0);
        if (method == "requestPermission") {
            // Asking is only recorded and grants nothing, so hasPermission keeps answering from
            // the set given at construction.
            asked.push_back(*args[0].AsString());
            return eng::android::JavaValue();
        }
        return std::nullopt;
    }
    std::vector<std::string> asked;

private:
    std::mutex mutex_;
    std::set<std::string> granted_;
};

class PermissionButton : public DevPanelsTest {
protected:
    void TearDown() override {
        // The registration is global; left in place, it would hand the next test a bridge.
        eng::android::UnregisterJavaClass(AndroidPermission::kClassName);
        DevPanelsTest::TearDown();
    }
};

TEST_F(PermissionButton, AsksOnlyForPermissionsNotYetGranted) {
    struct Case {
        std::set<std::string> granted;
        std::vector<std::string> asked;
    };
    // With nothing granted both are asked for, read before write, since the vectors are compared
    // in order.
    const Case cases[] = {
        {{}, {kRead, kWrite}},
        {{kRead}, {kWrite}},
        {{kRead, kWrite}, {}},
    };
    eng::SceneObject* screen = Open("DevPermission");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.size());
        lines_.Clear();
        auto bridge = std::make_shared<FakePermissions>(c.granted);
        // The screen stays open across rows; registering under the same name puts the new bridge
        // in place of the last one.
        eng::android::RegisterJavaClass(AndroidPermission::kClassName, bridge);
        Tap(screen, "BG/btn");
        EXPECT_EQ(bridge->asked, c.asked);
        for (const std::string& name : c.asked) {
            EXPECT_EQ(lines_.CountExact("????" + name), 1);
            EXPECT_EQ(lines_.CountExact("add RequestUserPermission: " + name), 1);
        }
        // The total also rules out a line for a permission already held.
        EXPECT_EQ(lines_.Count("add RequestUserPermission: "), static_cast<int>(c.asked.size()));
    }
}

TEST_F(PermissionButton, WithoutABridgeEveryPermissionCountsAsGranted) {
    eng::SceneObject* screen = Open("DevPermission");
    Tap(screen, "BG/btn");
    EXPECT_EQ(lines_.Count("counts as granted"), 2);
    EXPECT_FALSE(lines_.Has("add RequestUserPermission: "));
    EXPECT_FALSE(lines_.Has("JavaClass: no class")) << "a missing bridge is expected on a desktop, not an error";
}

}  // namespace
}  // namespace devpanelstest
