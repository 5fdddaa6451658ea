#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/json/json_fwd.h"

namespace eng {

class DecodeWorkers;  // resources.cpp

// RGBA8 pixels with a CPU copy. The renderer uploads lazily: change pixels, then MarkDirty().
// Rows are stored top-down (row 0 is the top of the image).
// - Resource pictures stay encoded until first used: width and height are known at once, and
//   Valid(), GetPixel and SetPixel decode first (once, from any thread). Code that reads
//   `pixels` directly checks Valid() first, as it must anyway.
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

    bool Valid() const;
    bool Pending() const { return pending_.load(std::memory_order_acquire); }  // still encoded
    // A worker is decoding it (LoadPngFileScaled): renderers draw nothing rather than wait.
    bool Decoding() const { return background_ && Pending(); }
    // Pixel reads and writes: x from the left, y from the top; out-of-range reads give Clear.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void MarkDirty() {
        dirty = true;
        opaque_ = false;
    }
    // Every pixel has alpha 255: known for pictures decoded from files until their pixels
    // change (MarkDirty, SetPixel); false otherwise, and while still encoded.
    bool Opaque() const { return !Pending() && opaque_; }

    // Set by the render back end; ~Texture calls it when `gpu` is set.
    static inline void (*releaseGpu)(Texture&) = nullptr;

private:
    friend class Resources;
    friend class DecodeWorkers;
    struct Encoded;  // the PNG still to decode, and the size it decodes to before scaling
    // forFrame: decoded for a draw or a read, which tells the renderers it changed.
    void DecodePending(bool forFrame) const;
    std::shared_ptr<Encoded> encoded_;  // while pending, freed once decoded
    mutable std::atomic<bool> pending_{false};
    bool background_ = false;  // set before it is shared, then only read
    bool queuedAhead_ = false;  // handed to DecodeAhead; main thread only
    mutable bool opaque_ = false;
    mutable std::mutex decodeMutex_;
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
//   warning naming the path and what is wrong; nothing throws. A failure is remembered:
//   later lookups of that path answer null at once, without a second warning.
// - Atlases whose images are byte-identical share one texture.
// - Pictures over MaxImagePixels() are refused before any pixel is allocated.
// - Main thread only.
class Resources {
public:
    static void SetRoots(std::vector<std::string> roots);
    // Largest picture decoded, in pixels (width * height); 8192 x 8192 unless set.
    static void SetMaxImagePixels(std::uint64_t pixels);
    static std::uint64_t MaxImagePixels();
    static const std::vector<std::string>& Roots();
    static void ClearCache();

    // Text: "<path>.txt", "<path>.json" or "<path>" as it stands.
    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<Json> LoadJson(std::string_view path);   // "<path>.json"
    // The cached tree itself, without a copy (templates, large settings); null as LoadJson.
    static std::shared_ptr<const Json> LoadJsonShared(std::string_view path);
    // "<path>.png", checked up to its header here and decoded on first use, as atlas images.
    static std::shared_ptr<Texture> LoadTexture(std::string_view path);
    // "<path>.json": the common hash format of sprite packers ("frames" by name with "frame",
    // "trimmed", "spriteSourceSize", "sourceSize"; optional "borders" [l,b,r,t] and "pivot"),
    // with meta.image naming the PNG beside it. "frames" may also be the packers' array form
    // (entries with "filename"). "pivot" is {"x","y"} (or [x,y]) as packers write it, measured
    // from the top left; Sprite::pivot holds it in engine space (y up). Rotated frames are refused.
    // The image is checked up to its header here and decoded on first use; a fault found
    // then logs one warning and leaves the texture without pixels (drawn as nothing).
    static std::shared_ptr<SpriteAtlas> LoadAtlas(std::string_view path);
    // "<path>.wav" or "<path>.ogg".
    static std::shared_ptr<AudioClip> LoadSound(std::string_view path);
    // Full file path of a resource file, if present under any root.
    static std::optional<std::string> Locate(std::string_view pathWithExtension);

    // PNG files outside the resources (photos and designs in the data folder).
    static std::shared_ptr<Texture> LoadPngFile(const std::string& file);
    // A PNG file shown smaller than its size: decoded to at most maxW x maxH, proportions kept
    // (never enlarged), colours averaged over the pixels each one covers. Null, with one
    // warning, when the file's header is no PNG or over the pixel cap; a fault found later
    // leaves the texture without pixels.
    // - onWorker: the decode starts at once on a background thread and Decoding() holds
    //   until it is done; kept and answered again while the file's size and time stand,
    //   until ClearCache.
    // - otherwise: not kept; decoded on first use (Valid(), or by the renderer when drawn).
    static std::shared_ptr<Texture> LoadPngFileScaled(const std::string& file, int maxW, int maxH, bool onWorker);
    // Written as Files::WriteAtomic writes: the old file or the new one, never a part; false,
    // with one warning, when it cannot be.
    static bool SavePngFile(const Texture& texture, const std::string& file);
    // For Files::WriteAtomicLater: takes the pixels out of `texture` now (it is left empty)
    // and encodes them as EncodePng when called, on any thread.
    static std::function<std::vector<std::uint8_t>()> PngEncoderOf(Texture& texture);
    static std::shared_ptr<Texture> DecodePng(const std::vector<std::uint8_t>& bytes);
    // Decodes the still-encoded pictures among `textures` side by side, each once however
    // often it is listed; those a worker decodes (Decoding()) are left to it. `run(count, job)`
    // runs job(0) .. job(count - 1) in parallel and returns when all are done (a renderer's
    // pool); without it, threads are started for the call. True when any was decoded.
    using ParallelRun = std::function<void(int count, const std::function<void(int)>& job)>;
    // Starts decoding a still-encoded picture on a worker, for one about to come on screen (a
    // panel sliding in): its first draw then waits for less, or for nothing. Drawing it before
    // the worker is done waits for the worker, so frames show the same pixels either way.
    // Pictures already decoded or decoding, or loaded for a worker, are left as they are.
    static void DecodeAhead(const std::shared_ptr<Texture>& texture);
    static bool DecodeTogether(std::vector<const Texture*> textures, const ParallelRun& run = nullptr);
    static std::vector<std::uint8_t> EncodePng(const Texture& texture);
};

}  // namespace eng
