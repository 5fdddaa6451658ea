/*
 * Gives the panels text by id, atlases by slot, the clock, whole files, rounding and random
 * numbers. Almost nothing is kept between calls except two shared statics: the atlas last chosen,
 * which either setter overwrites, and the slot last read from an item id. A caller that needs its
 * atlas later must keep the returned pointer, since the next choice replaces the shared one.
 * Failed lookups and reads give an empty or null result instead of throwing.
 */
#include "core/Utility.h"

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/GameManager.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/files/files.h"
#include "tables/Language.h"
#include "tables/SlotTables.h"

namespace {

// Seeded once, on the first draw, and then shared by both Random overloads.
std::mt19937& Rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

// The GameManager atlas of a slot: icons (a_<slot>) or worn textures (<slot>).
std::shared_ptr<eng::SpriteAtlas> SlotAtlas(int stty, bool icons) {
    // The lookup yields a pointer to the manager's own field; copying the shared_ptr keeps the
    // atlas alive for the caller even if that field is reassigned.
    const auto* field = GameManager::AtlasByName(SlotName(stty), icons);
    return field ? *field : nullptr;
}

}  // namespace

std::string Utility::GetLanguage(int id, int currlanague) {
    if (currlanague < 0 || currlanague > 14) currlanague = static_cast<int>(LanguageType::EN);
    if (auto text = LanguageText(id, currlanague)) return *text;
    eng::LogError("Utility: no text " + std::to_string(id) + " in the language table");
    return {};
}

std::shared_ptr<eng::SpriteAtlas> Utility::SetAtlas(int stty) {
    if (stty >= 1 && stty <= 18) {
        // A slot in range whose atlas is absent stores null here; the previous atlas survives only
        // for values outside the handled ones.
        atlas = SlotAtlas(stty, true);
    } else if (stty == 19) {
        atlas = GameManager::Pets;
    }
    return atlas;
}

std::shared_ptr<eng::SpriteAtlas> Utility::SetAtlas2(int stty) {
    if (stty >= 1 && stty <= 18) atlas = SlotAtlas(stty, false);
    return atlas;
}

std::shared_ptr<eng::SpriteAtlas> Utility::GetAtlas(const std::string& str, int /*type*/) const {
    const std::optional<int> slot = SlotOfItemId(str);
    if (!slot) return nullptr;
    // Written before the range test, so an id of slot 19 is still recorded although the result is
    // null.
    pkReadlyType = *slot;
    return *slot >= 1 && *slot <= 18 ? SlotAtlas(*slot, false) : nullptr;
}

std::int32_t Utility::GetTime() const {
    // Local time since the epoch minus the local offset is UTC time since the epoch.
    const std::int64_t offsetMs = std::int64_t(eng::Device::TimeZoneOffsetSeconds()) * 1000;
    const std::int64_t localMs = eng::Device::NowUnixMillis() + offsetMs;
    return static_cast<std::int32_t>((localMs - offsetMs) / 1000);
}

std::vector<std::uint8_t> Utility::getImageByte(const std::string& imagePath) const {
    // Only a regular file: a FIFO named like a design would stall the frame for ever.
    eng::Files::ReadResult read = eng::Files::ReadRegular(imagePath, std::numeric_limits<std::uint64_t>::max());
    if (read.status == eng::Files::ReadResult::Status::Ok) return std::move(read.bytes);
    eng::LogWarning("Utility: cannot read " +
                    (read.status == eng::Files::ReadResult::Status::Missing ? imagePath : read.error));
    return {};
}

bool Utility::IsConnectNetWork() { return eng::Device::IsReachable(); }

std::int32_t Utility::Int(double o) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Testing the range before rounding keeps the cast defined. NaN fails both comparisons, so it
    // needs its own test and gives 0.
    if (std::isnan(o) || o < lo || o > hi) {
        eng::LogWarning("Utility: " + std::to_string(o) + " is no 32-bit integer");
        return std::isnan(o) ? 0 : o < lo ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    }
    // Ties go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(o));
}

int Utility::Random(int min, int max) {
    if (max <= min) return min;
    // The integer distribution includes both ends, hence max - 1: Random(0, 3) draws 0, 1 or 2.
    // The guard above keeps its range valid.
    return std::uniform_int_distribution<int>(min, max - 1)(Rng());
}

float Utility::Random(float min, float max) {
    if (max <= min) return min;
    // uniform_real_distribution excludes max; nextafter brings it in.
    return std::uniform_real_distribution<float>(min, std::nextafter(max, std::numeric_limits<float>::max()))(Rng());
}
