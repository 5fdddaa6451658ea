#pragma once

#include <string>

// Android runtime permissions, asked through the Java bridge class kClassName of the app:
//   static boolean hasPermission(String permission)
//   static void requestPermission(String permission)   (the system dialog answers later)
// - Without that class (a desktop build) nothing can be asked: every permission counts as
//   granted and a request only logs.
// - Main thread; each call makes a fresh class handle, so a class registered later is seen.
class AndroidPermission final {
public:
    AndroidPermission() = delete;

    static constexpr const char* kClassName = "com.paperdoll.dressup.PermissionBridge";

    static bool HasUserAuthorizedPermission(const std::string& permission);
    static void RequestUserPermission(const std::string& permission);
};
