// The desktop stand-in for the publisher's game servers: one loopback listener that plays
// every host, with accounts, cloud saves, boards and orders kept in its state folder.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/device.h"
#include "platform/files/files.h"
#include "platform/json/json.h"
#include "tools/gameserver/game_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

struct Flags {
    int port = 8080;
    std::string state = "gameserver-state";
    std::string name = "brenlo";
    std::string signKey;  // empty: the packed settings' key
    std::string sdkKey;
    std::string settingsFile;  // where to write the game's settings line too
    bool strict = true;
    bool help = false;
    std::string error;
};

const char* kUsage =
    "usage: gameserver [--port N] [--state DIR] [--settings-file FILE] [--name N] [--sign-key K] [--sdk-key K]\n"
    "                  [--lenient]\n"
    "  --port N      listen on 127.0.0.1:N (default 8080; 0: a free port)\n"
    "  --state DIR   keep accounts, saves, boards and orders in DIR/state.json (default ./gameserver-state)\n"
    "  --settings-file FILE  also write the game's settings line to FILE (the game's\n"
    "                data folder + /BnlFWSettings.json)\n"
    "  --name N      the settings' serverName (default brenlo)\n"
    "  --sign-key K  the signing key (default: signKey of assets/BnlFWSettings.json beside this program)\n"
    "  --sdk-key K   the SDK web API's key (default empty)\n"
    "  --lenient     answer requests whose fields differ from the contract (default: refuse them)\n";

Flags Parse(const std::vector<std::string>& args) {
    Flags f;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                f.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string port;
        if (a == "--help" || a == "-h") {
            f.help = true;
        } else if (a == "--lenient") {
            f.strict = false;
        } else if (a == "--state" || a == "--name" || a == "--sign-key" || a == "--sdk-key" || a == "--settings-file") {
            std::string& out = a == "--state"           ? f.state
                               : a == "--name"          ? f.name
                               : a == "--sign-key"      ? f.signKey
                               : a == "--settings-file" ? f.settingsFile
                                                        : f.sdkKey;
            if (!value(out)) return f;
        } else if (a == "--port") {
            if (!value(port)) return f;
            char* end = nullptr;
            long n = std::strtol(port.c_str(), &end, 10);
            if (*end != '\0' || n < 0 || n > 65535) {
                f.error = "--port needs a number from 0 to 65535";
                return f;
            }
            f.port = static_cast<int>(n);
        } else {
            f.error = "unknown argument " + a;
            return f;
        }
    }
    return f;
}

std::string PackedSignKey() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    std::optional<std::string> text = eng::Files::ReadText((exe.parent_path() / "assets/BnlFWSettings.json").string());
    eng::Json settings = text ? eng::Json::parse(*text, nullptr, false) : eng::Json();
    return settings.is_object() ? settings.value("signKey", std::string()) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    Flags flags = Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!flags.error.empty()) {
        std::fprintf(stderr, "gameserver: %s\n%s", flags.error.c_str(), kUsage);
        return 2;
    }
    if (flags.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (flags.signKey.empty()) flags.signKey = PackedSignKey();
    if (flags.signKey.empty()) {
        std::fprintf(stderr, "gameserver: no signing key: pass --sign-key (the game's BnlFWSettings signKey)\n");
        return 2;
    }
    if (!eng::Files::MakeFolders(flags.state)) {
        std::fprintf(stderr, "gameserver: cannot make the state folder %s\n", flags.state.c_str());
        return 1;
    }

    gameserver::GameServer server(flags.signKey, flags.sdkKey, eng::Device::AppIdentifier());
    const std::string stateFile = flags.state + "/state.json";
    if (!server.UseStateFile(stateFile)) {
        std::fprintf(stderr, "gameserver: %s is unreadable; move it away to start afresh\n", stateFile.c_str());
        return 1;
    }
    server.SetStrict(flags.strict);
    if (!server.Start(flags.port)) {
        std::fprintf(stderr, "gameserver: cannot listen on 127.0.0.1:%d\n", flags.port);
        return 1;
    }
    const std::string domain = server.domain();
    const eng::Json settings = {{"serverScheme", "http"},
                                {"serverName", flags.name},
                                {"serverDomain", domain},
                                {"sdkServerAddress", "http://sdk." + flags.name + "." + domain + "/"}};
    std::printf("gameserver: listening on 127.0.0.1:%d, state in %s\n", server.port(), stateFile.c_str());
    std::printf("gameserver: put this in BnlFWSettings.json in the game's data folder:\n%s\n", settings.dump().c_str());
    std::fflush(stdout);
    if (!flags.settingsFile.empty()) {
        const std::filesystem::path file(flags.settingsFile);
        if ((file.has_parent_path() && !eng::Files::MakeFolders(file.parent_path().string())) ||
            !eng::Files::WriteAtomic(flags.settingsFile, settings.dump())) {
            std::fprintf(stderr, "gameserver: cannot write %s\n", flags.settingsFile.c_str());
            server.Stop();
            return 1;
        }
        std::printf("gameserver: wrote it to %s\n", flags.settingsFile.c_str());
        std::fflush(stdout);
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.Stop();
    return 0;
}
