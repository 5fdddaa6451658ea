// The desktop game binary: builds the first scene and runs the frame loop, in a window or
// headless (virtual time, 60 frames a second), optionally driven by a script.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "app/options.h"
#include "app/script.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/files/files.h"

namespace {

// Follows the link to the running binary, so assets are found whatever the working directory is.
// If the link cannot be read, the current directory stands in.
std::string ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// A script is a regular file: a folder or a FIFO given by mistake is an error, not an
// empty script or a hang.
std::optional<std::string> ReadScript(const std::string& path, std::string& why) {
    eng::Files::ReadResult read = eng::Files::ReadRegular(path, 16u << 20);
    if (read.status == eng::Files::ReadResult::Status::Ok) return std::string(read.bytes.begin(), read.bytes.end());
    why = read.status == eng::Files::ReadResult::Status::Missing ? "no such file" : read.error;
    return std::nullopt;
}

}  // namespace

// Exit codes: 0 for a normal end, 1 when Boot fails, 2 for a bad command line or script file, 3
// when the script fails while playing, 4 when the final screenshot cannot be written.
int main(int argc, char** argv) {
    OptionsParse parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "paperdoll: %s\n%s", parsed.error.c_str(), UsageText());
        return 2;
    }
    Options opt = parsed.options;
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }

    // Read and parsed before Boot, so a typing error ends the run before a window opens.
    std::optional<ScriptRunner> script;
    if (!opt.script.empty()) {
        std::string why;
        auto text = ReadScript(opt.script, why);
        if (!text) {
            std::fprintf(stderr, "paperdoll: cannot read script %s: %s\n", opt.script.c_str(), why.c_str());
            return 2;
        }
        ScriptParse p = ParseScript(*text);
        if (!p.ok()) {
            std::fprintf(stderr, "paperdoll: %s: %s\n", opt.script.c_str(), p.error.c_str());
            return 2;
        }
        script.emplace(std::move(p.commands));
    }

    std::string exeDir = ExecutableDir();
    GameHost host;
    GameHost::Config config;
    config.options = opt;
    config.overrideDir = opt.assetsDir;
    config.assetsDir = exeDir + "/assets";
    config.artDir = exeDir + "/art";
    if (!host.Boot(config)) return 1;

    const bool headless = host.headless();
    const float headlessStep = 1.0f / 60.0f;
    // Taken after Boot, so loading time does not count towards the first frame.
    auto last = std::chrono::steady_clock::now();
    long frame = 0;
    int exitCode = 0;
    while (true) {
        if (!host.PumpEvents()) break;
        if (script) {
            // Runs after window events and before Step, so a press and its release one Tick later
            // have an engine step between them.
            if (!script->Tick(host.time(), host)) {
                std::fprintf(stderr, "paperdoll: %s: %s\n", opt.script.c_str(), script->error().c_str());
                exitCode = 3;
                break;
            }
            if (script->quitRequested()) break;
        }
        float dt = headlessStep;
        if (!headless) {
            // Read anew each frame, so a changed rate takes effect at once; zero or less falls
            // back to 60 a second.
            const int rate = eng::Application::targetFrameRate;
            const float step = rate > 0 ? 1.0f / static_cast<float>(rate) : headlessStep;
            // A real window follows the wall clock, clamped so a stall does not jump the game.
            auto now = std::chrono::steady_clock::now();
            dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
            // Too early: sleep off the rest and count one full step. At rate 30 a dt of 0.010
            // sleeps about 0.023 s and becomes 0.033. The clock is read again afterwards, or the
            // sleep would count twice.
            if (dt < step) {
                usleep(useconds_t((step - dt) * 1e6f));
                dt = step;
                last = std::chrono::steady_clock::now();
            }
        }
        host.Step(dt);
        ++frame;
        if (opt.frames >= 0 && frame >= opt.frames) break;
        // Summed steps can end a hair below the limit; the small margin avoids one extra frame.
        if (opt.seconds >= 0 && host.time() + 1e-9 >= opt.seconds) break;
        // With no limit given, a headless run ends with its script, or after one frame if it has
        // none.
        if (headless && opt.frames < 0 && opt.seconds < 0 && (!script || script->finished())) break;
    }
    // Must precede Shutdown, which closes the renderer. An earlier script failure keeps its code
    // 3.
    if (!opt.screenshot.empty() && !host.Screenshot(opt.screenshot)) exitCode = exitCode ? exitCode : 4;
    host.Shutdown();
    return exitCode;
}
