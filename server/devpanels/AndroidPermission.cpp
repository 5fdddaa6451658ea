/*
 * Asks the app's Java side about permissions, looking up the bridge class on each call and
 * reaching Java only when it exists. A request returns no result, so a caller learns the answer by
 * querying the permission again later.
 */
#include "server/devpanels/AndroidPermission.h"

#include "platform/android/java_bridge.h"
#include "platform/engine/log.h"

bool AndroidPermission::HasUserAuthorizedPermission(const std::string& permission) {
    eng::android::JavaClass bridge(kClassName);
    if (!bridge.Exists()) {
        eng::Log("AndroidPermission: no permission bridge on this platform; " + permission + " counts as granted");
        return true;
    }
    return bridge.CallStaticBool("hasPermission", permission);
}

void AndroidPermission::RequestUserPermission(const std::string& permission) {
    eng::android::JavaClass bridge(kClassName);
    if (!bridge.Exists()) {
        eng::Log("AndroidPermission: no permission bridge on this platform; " + permission + " not asked");
        return;
    }
    bridge.CallStatic("requestPermission", permission);
}
