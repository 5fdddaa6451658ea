// The screenshot sheet: PNG files (game screenshots) shrunk and tiled with their names.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "tools/assetgen/pack.h"

namespace art {

// Stops at the first file that won't load or has no size, and assigns `sheet` only after all of
// them are read, so a failed call leaves the caller's sheet as it was.
bool TileFiles(const std::vector<std::string>& files, Image& sheet) {
    std::vector<Thumbnail> thumbs;
    for (const std::string& file : files) {
        const auto texture = eng::Resources::LoadPngFile(file);
        if (!texture || texture->width <= 0 || texture->height <= 0) {
            eng::LogError("assetgen: cannot read " + file);
            return false;
        }
        Image img(texture->width, texture->height);
        img.rgba = texture->pixels;
        // Fit a 360-pixel cell, keeping the shape.
        const float scale = std::min(360.0f / float(img.w), 360.0f / float(img.h));
        // A 1280x720 shot gets scale 0.28125 and becomes 360x202; a smaller one is enlarged. The
        // max keeps a very thin picture at least one pixel wide.
        const int w = std::max(1, int(float(img.w) * scale)), h = std::max(1, int(float(img.h) * scale));
        const std::filesystem::path p(file);
        std::string label = p.stem().string();
        if (p.has_parent_path()) label = p.parent_path().filename().string() + "/" + label;
        thumbs.push_back({label, Thumb(img, w, h)});
    }
    sheet = ContactSheet(thumbs);
    return true;
}

}  // namespace art
