/*
 * Answers from an injected override when one is set, otherwise from the OS, SDL or a built-in
 * default. The overrides and cached values share one process-wide state, in which only the clock
 * and zone overrides are locked. Day number and zone offset both build on the millisecond clock,
 * so replacing the clock moves them too. The data folder is settled on first use unless set
 * earlier, and the device id is read from or written to it, so choose the folder before asking for
 * the id.
 */
#include "platform/device/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

#include "platform/engine/log.h"

namespace eng {
namespace {

// An empty optional or clock means no override; an empty dataPath or deviceId means not worked out
// yet.
struct DeviceState {
    std::mutex clockMutex;
    std::function<std::int64_t()> clock;
    std::optional<int> zoneOffset;
    std::optional<std::string> locale;
    std::optional<bool> reachable;
    std::optional<std::string> appIdentifier, appVersion;
    std::string dataPath;
    std::string deviceId;
    std::string lastUrl;
    bool headless = false;
};

// Built on first use; C++ makes that initialisation thread-safe, which the clock reads from other
// threads need.
DeviceState& State() {
    static DeviceState state;
    return state;
}

}  // namespace

std::int64_t Device::NowUnixMillis() {
    DeviceState& s = State();
    {
        std::lock_guard lock(s.clockMutex);
        // The provider runs with the lock held, and the mutex is not recursive: a provider that
        // calls back into Device's clock functions would deadlock.
        if (s.clock) return s.clock();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int Device::TimeZoneOffsetSeconds() {
    DeviceState& s = State();
    {
        std::lock_guard lock(s.clockMutex);
        if (s.zoneOffset) return *s.zoneOffset;
    }
    // The lock is released by now, because NowUnixMillis takes it again. The offset is the one in
    // force at that moment, so daylight saving counts.
    std::time_t now = static_cast<std::time_t>(NowUnixMillis() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}

void Device::SetClock(std::function<std::int64_t()> provider) {
    std::lock_guard lock(State().clockMutex);
    State().clock = std::move(provider);
}

void Device::SetTimeZoneOffset(std::optional<int> seconds) {
    std::lock_guard lock(State().clockMutex);
    State().zoneOffset = seconds;
}

long Device::UtcDayNumber() {
    std::int64_t ms = NowUnixMillis();
    std::int64_t day = ms / 86400000;
    // Division truncates towards zero, so times before 1970 need rounding down: -1 ms gives 0,
    // then day -1, while exactly -86400000 ms stays day -1.
    if (ms < 0 && ms % 86400000 != 0) --day;
    return static_cast<long>(day);
}

std::string Device::LocaleTagFromPosix(const std::string& posix) {
    std::string s = posix;
    // Drop the codeset and modifier: "de_DE.UTF-8@euro" -> "de_DE".
    if (auto cut = s.find_first_of(".@"); cut != std::string::npos) s.resize(cut);
    // Tested after the cut, so "C.UTF-8" also yields "".
    if (s.empty() || s == "C" || s == "POSIX") return "";
    for (char& c : s)
        if (c == '_') c = '-';
    return s;
}

std::string Device::SystemLocaleTag() {
    if (State().locale) return *State().locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // The first non-empty variable decides, even when it maps to "": LC_ALL=C hides
        // LANG=de_DE.
        if (v && *v) return LocaleTagFromPosix(v);
    }
    return "";
}

void Device::SetLocaleOverride(std::optional<std::string> tag) { State().locale = std::move(tag); }

const std::string& Device::PersistentDataPath() {
    DeviceState& s = State();
    if (s.dataPath.empty()) SetPersistentDataPath(DefaultDataPath());
    return s.dataPath;
}

bool Device::SetPersistentDataPath(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // This check decides, not the error code from creation, so an existing folder is accepted. On
    // failure the previous path stays in use.
    if (!std::filesystem::is_directory(folder, ec)) {
        LogError("Device: cannot use data folder " + folder);
        return false;
    }
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    State().dataPath = path;
    // The id belongs to the folder, so the next request reads it from the new one.
    State().deviceId.clear();
    return true;
}

std::string Device::DefaultDataPath() {
    // SDL's path ends with a separator, which SetPersistentDataPath strips; the string is ours to
    // free.
    if (char* pref = SDL_GetPrefPath("PaperDollStudio", "paperdoll")) {
        std::string path = pref;
        SDL_free(pref);
        return path;
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/paperdoll";
}

bool Device::IsReachable() {
    if (State().reachable) return *State().reachable;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        unsigned flags = a->ifa_flags;
        // An interface can be listed without an address, so ifa_addr may be null. Being up does
        // not prove that a server answers.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && a->ifa_addr) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up;
}

void Device::ForceReachability(std::optional<bool> reachable) { State().reachable = reachable; }

std::string Device::DeviceModel() {
    utsname u{};
    if (uname(&u) != 0) return "desktop";
    return std::string(u.machine);
}

std::string Device::OperatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

std::string Device::UniqueDeviceId() {
    DeviceState& s = State();
    if (!s.deviceId.empty()) return s.deviceId;
    std::string file = PersistentDataPath() + "/device_id";
    std::ifstream in(file);
    std::string id;
    // A first line of any length but 32 is ignored and a new id replaces it.
    if (in && std::getline(in, id) && id.size() == 32) {
        s.deviceId = id;
        return id;
    }
    std::random_device rd;
    std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    std::ostringstream hex;
    hex << std::hex;
    for (int i = 0; i < 2; ++i) {
        std::uint64_t v = gen();
        // Sixteen digits per value, lowest four bits first: 0x1f is written as "f1" and fourteen
        // zeros.
        for (int n = 0; n < 16; ++n) hex << ((v >> (n * 4)) & 0xf);
    }
    id = hex.str();
    std::ofstream(file) << id << "\n";
    s.deviceId = id;
    return id;
}

std::string Device::AppIdentifier() { return State().appIdentifier.value_or("com.paperdoll.dressup"); }
std::string Device::AppVersion() { return State().appVersion.value_or("1.0.0"); }

void Device::OverrideAppInfo(std::optional<std::string> identifier, std::optional<std::string> version) {
    State().appIdentifier = std::move(identifier);
    State().appVersion = std::move(version);
}

void Device::SetHeadless(bool headless) { State().headless = headless; }

void Device::SetClipboardText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_SetClipboardText(text.c_str()) != 0)
        Log("Device: clipboard not available");
}

std::string Device::GetClipboardText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return "";
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

void Device::OpenURL(const std::string& url) {
    // Recorded before the checks, so a headless run still shows which URL was requested.
    State().lastUrl = url;
    if (State().headless || SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_OpenURL(url.c_str()) != 0)
        Log("Device: cannot open " + url);
}

const std::string& Device::LastOpenedURL() { return State().lastUrl; }

}  // namespace eng
