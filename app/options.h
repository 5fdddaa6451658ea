#pragma once

#include <optional>
#include <string>
#include <vector>

// The game binary's command line (README: command-line flags).
struct Options {
    std::string dataDir;      // empty: the per-user data folder
    std::string assetsDir;    // empty: "assets" next to the binary
    bool headless = false;
    int width = 0, height = 0;  // 0: the mode's default
    long frames = -1;         // stop after N frames
    double seconds = -1;      // stop after S virtual seconds
    std::string screenshot;   // written at exit
    std::string script;
    bool gallery = false;
    bool offline = false;
    bool help = false;
};

struct OptionsParse {
    Options options;
    std::string error;  // empty when the command line is good
};

OptionsParse ParseOptions(const std::vector<std::string>& args);
const char* UsageText();
