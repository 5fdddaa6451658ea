#pragma once

#include <string>

// The system language as the start-up language choice reads it.
// On this desktop build both come from the process locale (LC_ALL, LC_MESSAGES, LANG).
class GetSystemLanguageWrapper {
public:
    GetSystemLanguageWrapper() = delete;

    // The locale's language tag ("zh-Hans-CN", "de-DE"); "" when none is set.
    static std::string GetSystemLanguage_STCN();
    // The English name of the locale's language ("German"); "Unknown" when it is not one of
    // the game's languages or none is set.
    static std::string GetSystemLanguage();
};
