/*
 * Turns the command line into an Options value in one pass, stopping at the first error. An error
 * can leave the options half filled, so callers have to check the error text before using them.
 * Numbers must use up their whole argument, and range checks are left to the option that reads
 * them.
 */
#include "app/options.h"

#include <cstdlib>

namespace {

// strtol stops at the first character it can't use, so the end check is what rejects "12x".
// Negative numbers pass.
bool ToLong(const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == '\0';
}

// NaN is the one value not equal to itself, so the last comparison rejects it.
bool ToDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0' && out == out;
}

}  // namespace

const char* UsageText() {
    return "usage: paperdoll [--data DIR] [--assets DIR] [--headless] [--size WxH] [--frames N]\n"
           "                 [--seconds S] [--screenshot FILE] [--script FILE] [--gallery] [--offline]\n";
}

OptionsParse ParseOptions(const std::vector<std::string>& args) {
    OptionsParse r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advancing i here keeps the main loop from reading the value as an option. The next
        // argument is taken whatever it looks like, even with leading dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--gallery") o.gallery = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--data") { if (!value(o.dataDir)) return r; }
        else if (a == "--assets") { if (!value(o.assetsDir)) return r; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return r; }
        else if (a == "--script") { if (!value(o.script)) return r; }
        else if (a == "--size") {
            if (!value(v)) return r;
            long w = 0, h = 0;
            auto x = v.find('x');
            // "540x960" splits at the x into 540 and 960; "540x" fails because ToLong refuses an
            // empty part. The limits are checked before the values are narrowed to int.
            if (x == std::string::npos || !ToLong(v.substr(0, x), w) || !ToLong(v.substr(x + 1), h) || w < 16 || h < 16 ||
                w > 8192 || h > 8192) {
                r.error = "--size needs WxH, e.g. 540x960";
                return r;
            }
            o.width = int(w), o.height = int(h);
        } else if (a == "--frames") {
            if (!value(v)) return r;
            // Negative counts are refused because -1 stands for no limit. With 0 the main loop
            // still steps once, as it tests the limit after the step.
            if (!ToLong(v, o.frames) || o.frames < 0) { r.error = "--frames needs a whole number"; return r; }
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            if (!ToDouble(v, o.seconds) || o.seconds < 0) { r.error = "--seconds needs a number"; return r; }
        } else {
            r.error = "unknown option " + a;
            return r;
        }
    }
    return r;
}
