#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/script.h"

namespace {

// Answers every path with a point, so taps and drags run to the end.
class NullHost final : public ScriptHost {
public:
    void PointerDown(float, float) override {}
    void PointerMove(float, float) override {}
    void PointerUp(float, float) override {}
    std::optional<std::pair<float, float>> CentreOf(const std::string& path) override {
        if (path.empty()) return std::nullopt;
        return std::make_pair(540.f, 960.f);
    }
    bool Screenshot(const std::string&) override { return true; }
};

}  // namespace

// The script parser on arbitrary text; a script it accepts is played on a virtual clock
// for a bounded number of frames.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptParse parse = ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parse.ok()) return 0;
    ScriptRunner runner(std::move(parse.commands));
    NullHost host;
    double now = 0;
    for (int frame = 0; frame < 2000 && !runner.finished() && !runner.quitRequested(); ++frame, now += 0.25)
        if (!runner.Tick(now, host)) break;
    return 0;
}
