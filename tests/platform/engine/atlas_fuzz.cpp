#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"

// The atlas loader on an arbitrary frame list beside a small real picture: the list is
// written as a resource file and loaded the way the game loads atlases, then every sprite
// it yields is looked up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = [] {
        eng::SetLogEchoLevel(eng::LogKind::Assert);
        std::filesystem::path dir = std::filesystem::temp_directory_path() / ("atlas_fuzz." + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(std::filesystem::path(PD_SOURCE_DIR) / "tests/platform/engine/atlas_fuzz_sheet.png",
                                   dir / "sheet.png", std::filesystem::copy_options::overwrite_existing);
        eng::Resources::SetRoots({dir.string()});
        return dir;
    }();
    std::ofstream(root / "Fuzz.json", std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                                 static_cast<std::streamsize>(size));
    eng::Resources::ClearCache();
    if (std::shared_ptr<eng::SpriteAtlas> atlas = eng::Resources::LoadAtlas("Fuzz"))
        for (const auto& sprite : atlas->sprites)
            if (!sprite || !sprite->texture) __builtin_trap();
    return 0;
}
