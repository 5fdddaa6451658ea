#include <cstddef>
#include <cstdint>
#include <span>

#include "core/PlayerData.h"

// The save-file reader on arbitrary bytes: it must refuse or accept, never crash,
// overrun or allocate beyond its limits. A record it accepts must survive a re-write.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<PlayerData> p = DecodePlayerData(std::span<const uint8_t>(data, size));
    if (p) {
        std::optional<PlayerData> again = DecodePlayerData(EncodePlayerData(*p));
        if (!again || !(*again == *p)) __builtin_trap();
    }
    return 0;
}
