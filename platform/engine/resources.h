#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/json/json_fwd.h"

namespace eng {

// RGBA8 pixels with a CPU copy. The renderer uploads lazily: change pixels, then MarkDirty().
// Rows are stored top-down (row 0 is the top of the image).
struct Texture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
    std::string path;                  // resource path or file it came from
    bool dirty = true;                 // pixels changed since the last upload
    void* gpu = nullptr;               // owned by the render back end
    std::uint32_t gpuOwnerId = 0;      // which renderer made `gpu`

    Texture() = default;
    Texture(int w, int h);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    bool Valid() const { return width > 0 && height > 0 && pixels.size() == std::size_t(width) * height * 4; }
    // Pixel reads and writes: x from the left, y from the top; out-of-range reads give Clear.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void MarkDirty() { dirty = true; }

    // Set by the render back end; ~Texture calls it when `gpu` is set.
    static inline void (*releaseGpu)(Texture&) = nullptr;
};

// A sprite: a sub-rectangle of a texture. Packers may trim transparent margins: `sourceSize`
// is the untrimmed size and `trimOffset` the trimmed rect's top-left inside it, so layers cut
// from one full-doll frame still stack when drawn at the untrimmed size.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    int x = 0, y = 0, w = 0, h = 0;     // rect inside the texture, top-left origin, pixels
    Vec2 sourceSize{0, 0};              // untrimmed size (== w, h when not trimmed)
    Vec2 trimOffset{0, 0};              // top-left of the trimmed rect inside the untrimmed one
    float borderL = 0, borderB = 0, borderR = 0, borderT = 0;  // nine-slice borders, pixels
    Vec2 pivot{0.5f, 0.5f};
};

class SpriteAtlas {
public:
    std::string path;
    std::vector<std::shared_ptr<Sprite>> sprites;  // file order
    std::unordered_map<std::string, std::shared_ptr<Sprite>> byName;

    // nullptr when absent.
    std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
    int spriteCount() const { return static_cast<int>(sprites.size()); }
};

// A sound resource: the file's bytes; the audio back end decodes on first play.
struct AudioClip {
    std::string name;
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<void> decoded;  // back-end handle
};

// Packed resources by path, without extension, as the game names them ("Music/btn",
// "Atlas/Body", "UIPrefab/UIAttire"). Looked up under each root in order (the --assets
// folder first, then the generated art pack). Loaded once and cached.
// - Every Load* returns null (or nullopt) for a missing or malformed resource and logs one
//   warning naming the path and what is wrong; nothing throws.
// - Main thread only.
class Resources {
public:
    static void SetRoots(std::vector<std::string> roots);
    static const std::vector<std::string>& Roots();
    static void ClearCache();

    // Text: "<path>.txt", "<path>.json" or "<path>" as it stands.
    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<Json> LoadJson(std::string_view path);   // "<path>.json"
    // The cached tree itself, without a copy (templates, large settings); null as LoadJson.
    static std::shared_ptr<const Json> LoadJsonShared(std::string_view path);
    static std::shared_ptr<Texture> LoadTexture(std::string_view path);  // "<path>.png"
    // "<path>.json": the common hash format of sprite packers ("frames" by name with "frame",
    // "trimmed", "spriteSourceSize", "sourceSize"; optional "borders" [l,b,r,t] and "pivot"),
    // with meta.image naming the PNG beside it. "frames" may also be the packers' array form
    // (entries with "filename"). "pivot" is {"x","y"} (or [x,y]) as packers write it, measured
    // from the top left; Sprite::pivot holds it in engine space (y up). Rotated frames are refused.
    static std::shared_ptr<SpriteAtlas> LoadAtlas(std::string_view path);
    // Decodes the images of these atlases on worker threads, so the LoadAtlas calls that
    // follow only parse their frames. Faults are left for LoadAtlas to report.
    static void PrefetchAtlases(const std::vector<std::string>& paths);
    // "<path>.wav" or "<path>.ogg".
    static std::shared_ptr<AudioClip> LoadSound(std::string_view path);
    // Full file path of a resource file, if present under any root.
    static std::optional<std::string> Locate(std::string_view pathWithExtension);

    // PNG files outside the resources (photos and designs in the data folder).
    static std::shared_ptr<Texture> LoadPngFile(const std::string& file);
    static bool SavePngFile(const Texture& texture, const std::string& file);
    static std::shared_ptr<Texture> DecodePng(const std::vector<std::uint8_t>& bytes);
    static std::vector<std::uint8_t> EncodePng(const Texture& texture);
};

}  // namespace eng
