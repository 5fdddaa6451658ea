#include "platform/engine/resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <thread>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/json/json.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct Caches {
    std::vector<std::string> roots;
    std::unordered_map<std::string, std::string> text;
    std::unordered_map<std::string, std::shared_ptr<const Json>> json;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures;
    std::unordered_map<std::string, std::shared_ptr<SpriteAtlas>> atlases;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> sounds;
    std::unordered_map<std::string, std::shared_ptr<Texture>> predecoded;  // image file -> pixels, by PrefetchAtlases
};

Caches& State() {
    static Caches caches;
    return caches;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

void EnsureImageInit() {
    static bool done = false;
    if (!done) {
        IMG_Init(IMG_INIT_PNG);
        done = true;
    }
}

// Decodes PNG bytes; on failure fills `fault` and returns null (the caller names the source).
std::shared_ptr<Texture> Decode(const std::vector<std::uint8_t>& bytes, std::string& fault) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        fault = bytes.empty() ? "empty file" : "not a PNG file";
        return nullptr;
    }
    EnsureImageInit();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (!loaded) {
        fault = std::string("corrupt PNG: ") + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        fault = std::string("cannot convert the pixels: ") + SDL_GetError();
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(tex->pixels.data() + std::size_t(y) * rgba->w * 4, src + std::size_t(y) * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return tex;
}

// A growable in-memory SDL stream for PNG encoding.
struct MemoryStream {
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
};

MemoryStream& StreamOf(SDL_RWops* rw) { return *static_cast<MemoryStream*>(rw->hidden.unknown.data1); }

Sint64 StreamSize(SDL_RWops* rw) { return static_cast<Sint64>(StreamOf(rw).bytes.size()); }

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryStream& m = StreamOf(rw);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(m.pos) : Sint64(m.bytes.size());
    Sint64 to = base + offset;
    if (to < 0) return -1;
    m.pos = std::size_t(to);
    return to;
}

size_t StreamRead(SDL_RWops* rw, void* ptr, size_t size, size_t count) {
    MemoryStream& m = StreamOf(rw);
    if (size == 0 || m.pos >= m.bytes.size()) return 0;
    size_t n = std::min(count, (m.bytes.size() - m.pos) / size);
    std::memcpy(ptr, m.bytes.data() + m.pos, n * size);
    m.pos += n * size;
    return n;
}

size_t StreamWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t count) {
    MemoryStream& m = StreamOf(rw);
    size_t n = size * count;
    if (m.pos + n > m.bytes.size()) m.bytes.resize(m.pos + n);
    std::memcpy(m.bytes.data() + m.pos, ptr, n);
    m.pos += n;
    return count;
}

int StreamClose(SDL_RWops*) { return 0; }

std::optional<std::string> LocateAny(std::string_view path, std::initializer_list<std::string_view> suffixes) {
    for (std::string_view suffix : suffixes)
        if (auto found = Resources::Locate(std::string(path) + std::string(suffix))) return found;
    return std::nullopt;
}

// [Atlas parsing] each check returns a fault text or nothing.

bool IsNumber(const Json& j) { return j.is_number(); }

std::optional<std::string> ReadRect(const Json& j, const char* key, bool needXY, int out[4]) {
    auto it = j.find(key);
    if (it == j.end()) return std::string(Quote(key) + " is missing");
    const Json& r = *it;
    const char* names[4] = {"x", "y", "w", "h"};
    for (int i = needXY ? 0 : 2; i < 4; ++i) {
        auto f = r.is_object() ? r.find(names[i]) : r.end();
        if (!r.is_object() || f == r.end() || !IsNumber(*f))
            return Quote(key) + (needXY ? " needs numbers x, y, w, h" : " needs numbers w, h");
        out[i] = static_cast<int>(std::lround(f->get<double>()));
    }
    return std::nullopt;
}

std::optional<std::string> ReadFrame(const Json& f, const Texture& tex, Sprite& s) {
    if (!f.is_object()) return std::string("is not an object");
    if (auto it = f.find("rotated"); it != f.end() && it->is_boolean() && it->get<bool>())
        return std::string("rotated frames are not supported");
    int r[4] = {0, 0, 0, 0};
    if (auto fault = ReadRect(f, "frame", true, r)) return fault;
    if (r[2] <= 0 || r[3] <= 0) return std::string("\"frame\" has no area");
    if (r[0] < 0 || r[1] < 0 || r[0] + r[2] > tex.width || r[1] + r[3] > tex.height)
        return "\"frame\" lies outside the " + std::to_string(tex.width) + "x" + std::to_string(tex.height) + " image";
    s.x = r[0], s.y = r[1], s.w = r[2], s.h = r[3];
    s.sourceSize = {float(s.w), float(s.h)};
    s.trimOffset = {0, 0};
    bool trimmed = false;
    if (auto it = f.find("trimmed"); it != f.end()) {
        if (!it->is_boolean()) return std::string("\"trimmed\" must be true or false");
        trimmed = it->get<bool>();
    }
    if (trimmed || f.contains("sourceSize")) {
        int ss[4] = {0, 0, 0, 0};
        if (auto fault = ReadRect(f, "sourceSize", false, ss)) return fault;
        s.sourceSize = {float(ss[2]), float(ss[3])};
    }
    if (trimmed || f.contains("spriteSourceSize")) {
        int sss[4] = {0, 0, 0, 0};
        if (auto fault = ReadRect(f, "spriteSourceSize", true, sss)) return fault;
        s.trimOffset = {float(sss[0]), float(sss[1])};
    }
    if (auto it = f.find("borders"); it != f.end()) {
        const Json& b = *it;
        if (!b.is_array() || b.size() != 4 || !std::all_of(b.begin(), b.end(), IsNumber))
            return std::string("\"borders\" must be four numbers [l, b, r, t]");
        s.borderL = b[0].get<float>(), s.borderB = b[1].get<float>();
        s.borderR = b[2].get<float>(), s.borderT = b[3].get<float>();
    }
    if (auto it = f.find("pivot"); it != f.end()) {
        const Json& p = *it;
        float px = 0, py = 0;
        if (p.is_object() && p.contains("x") && p.contains("y") && p["x"].is_number() && p["y"].is_number()) {
            px = p["x"].get<float>(), py = p["y"].get<float>();
        } else if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number()) {
            px = p[0].get<float>(), py = p[1].get<float>();
        } else {
            return std::string("\"pivot\" must be {\"x\", \"y\"} numbers");
        }
        s.pivot = {px, 1.0f - py};  // packers measure from the top, the engine from the bottom
    }
    return std::nullopt;
}

}  // namespace

// [Texture]

Texture::Texture(int w, int h) : width(std::max(0, w)), height(std::max(0, h)), pixels(std::size_t(width) * height * 4, 0) {}

Texture::~Texture() {
    if (gpu && releaseGpu) releaseGpu(*this);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || !Valid()) return Color::Clear();
    const std::uint8_t* p = pixels.data() + (std::size_t(y) * width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height || !Valid()) return;
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::uint8_t* p = pixels.data() + (std::size_t(y) * width + x) * 4;
    p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
    dirty = true;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    auto it = byName.find(std::string(name));
    return it == byName.end() ? nullptr : it->second;
}

// [Resources]

void Resources::SetRoots(std::vector<std::string> roots) {
    State().roots = std::move(roots);
    ClearCache();
}

const std::vector<std::string>& Resources::Roots() { return State().roots; }

void Resources::ClearCache() {
    Caches& c = State();
    c.text.clear();
    c.json.clear();
    c.textures.clear();
    c.atlases.clear();
    c.sounds.clear();
    c.predecoded.clear();
}

std::optional<std::string> Resources::Locate(std::string_view pathWithExtension) {
    if (pathWithExtension.empty()) return std::nullopt;
    for (const std::string& root : State().roots) {
        std::string candidate = root.empty() ? std::string(pathWithExtension) : root + "/" + std::string(pathWithExtension);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    Caches& c = State();
    std::string key(path);
    if (auto it = c.text.find(key); it != c.text.end()) return it->second;
    auto file = LocateAny(path, {".txt", ".json", ""});
    std::optional<std::vector<std::uint8_t>> bytes = file ? ReadBytes(*file) : std::nullopt;
    if (!bytes) {
        LogWarning("Resources: no text resource " + Quote(path) + " under the resource roots");
        return std::nullopt;
    }
    std::string text(bytes->begin(), bytes->end());
    c.text.emplace(key, text);
    return text;
}

std::shared_ptr<const Json> Resources::LoadJsonShared(std::string_view path) {
    Caches& c = State();
    std::string key(path);
    if (auto it = c.json.find(key); it != c.json.end()) return it->second;
    std::string name = EndsWith(path, ".json") ? key : key + ".json";
    auto file = Locate(name);
    std::optional<std::vector<std::uint8_t>> bytes = file ? ReadBytes(*file) : std::nullopt;
    if (!bytes) {
        LogWarning("Resources: no JSON resource " + Quote(path) + " (" + name + " under the resource roots)");
        return nullptr;
    }
    Json parsed;
    try {
        parsed = ParseJsonOrThrow(*bytes);
    } catch (const std::exception& e) {
        LogWarning("Resources: " + name + " is not valid JSON: " + e.what());
        return nullptr;
    }
    auto shared = std::make_shared<const Json>(std::move(parsed));
    c.json.emplace(key, shared);
    return shared;
}

std::optional<Json> Resources::LoadJson(std::string_view path) {
    auto shared = LoadJsonShared(path);
    if (!shared) return std::nullopt;
    return *shared;
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
    Caches& c = State();
    std::string key(path);
    if (auto it = c.textures.find(key); it != c.textures.end()) return it->second;
    std::string name = key + ".png";
    auto file = Locate(name);
    std::optional<std::vector<std::uint8_t>> bytes = file ? ReadBytes(*file) : std::nullopt;
    if (!bytes) {
        LogWarning("Resources: no texture " + Quote(path) + " (" + name + " under the resource roots)");
        return nullptr;
    }
    std::string fault;
    auto tex = Decode(*bytes, fault);
    if (!tex) {
        LogWarning("Resources: texture " + name + ": " + fault);
        return nullptr;
    }
    tex->path = key;
    c.textures.emplace(key, tex);
    return tex;
}

std::shared_ptr<SpriteAtlas> Resources::LoadAtlas(std::string_view path) {
    Caches& c = State();
    std::string key(path);
    if (auto it = c.atlases.find(key); it != c.atlases.end()) return it->second;
    std::string name = key + ".json";
    auto file = Locate(name);
    std::optional<std::vector<std::uint8_t>> bytes = file ? ReadBytes(*file) : std::nullopt;
    if (!bytes) {
        LogWarning("Resources: no atlas " + Quote(path) + " (" + name + " under the resource roots)");
        return nullptr;
    }
    auto fail = [&](const std::string& fault) -> std::shared_ptr<SpriteAtlas> {
        LogWarning("Resources: atlas " + name + ": " + fault);
        return nullptr;
    };
    Json doc;
    try {
        doc = ParseJsonOrThrow(*bytes);
    } catch (const std::exception& e) {
        return fail(std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) return fail("the document is not an object");
    auto frames = doc.find("frames");
    if (frames == doc.end() || !(frames->is_object() || frames->is_array()))
        return fail("\"frames\" is missing or neither an object nor an array");
    auto meta = doc.find("meta");
    if (meta == doc.end() || !meta->is_object() || !meta->contains("image") || !(*meta)["image"].is_string() ||
        (*meta)["image"].get<std::string>().empty())
        return fail("\"meta.image\" naming the PNG is missing");
    std::string image = (*meta)["image"].get<std::string>();
    std::string imageFile = (fs::path(*file).parent_path() / image).string();
    auto imageBytes = ReadBytes(imageFile);
    if (!imageBytes) return fail("image " + Quote(image) + " is missing");
    std::string fault;
    std::shared_ptr<Texture> texture;
    if (auto pre = c.predecoded.find(imageFile); pre != c.predecoded.end()) {
        texture = std::move(pre->second);
        c.predecoded.erase(pre);
    } else {
        texture = Decode(*imageBytes, fault);
    }
    if (!texture) return fail("image " + Quote(image) + ": " + fault);
    texture->path = imageFile;

    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->path = key;
    auto addFrame = [&](const std::string& frameName, const Json& f) -> std::optional<std::string> {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = frameName;
        sprite->texture = texture;
        if (auto frameFault = ReadFrame(f, *texture, *sprite)) return "frame " + Quote(frameName) + ": " + *frameFault;
        atlas->sprites.push_back(sprite);
        atlas->byName[frameName] = sprite;
        return std::nullopt;
    };
    if (frames->is_object()) {
        for (auto it = frames->begin(); it != frames->end(); ++it)
            if (auto frameFault = addFrame(it.key(), it.value())) return fail(*frameFault);
    } else {
        for (std::size_t i = 0; i < frames->size(); ++i) {
            const Json& f = (*frames)[i];
            if (!f.is_object() || !f.contains("filename") || !f["filename"].is_string())
                return fail("frame " + std::to_string(i) + " has no \"filename\"");
            if (auto frameFault = addFrame(f["filename"].get<std::string>(), f)) return fail(*frameFault);
        }
    }
    c.atlases.emplace(key, atlas);
    return atlas;
}

void Resources::PrefetchAtlases(const std::vector<std::string>& paths) {
    Caches& c = State();
    struct Job {
        std::string imageFile;
        std::vector<std::uint8_t> bytes;
        std::shared_ptr<Texture> texture;
    };
    std::vector<Job> jobs;
    for (const std::string& path : paths) {
        if (c.atlases.count(path)) continue;
        auto file = Locate(path + ".json");
        auto json = file ? ReadBytes(*file) : std::nullopt;
        if (!json) continue;  // LoadAtlas reports it
        Json doc = ParseJson(*json);
        if (!doc.is_object() || !doc.contains("meta") || !doc["meta"].is_object() || !doc["meta"].contains("image") ||
            !doc["meta"]["image"].is_string())
            continue;
        std::string imageFile = (fs::path(*file).parent_path() / doc["meta"]["image"].get<std::string>()).string();
        if (c.predecoded.count(imageFile)) continue;
        if (auto bytes = ReadBytes(imageFile)) jobs.push_back({imageFile, std::move(*bytes), nullptr});
    }
    if (jobs.empty()) return;
    EnsureImageInit();
    // PNG decoding dominates start-up; each image decodes on its own thread.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        std::string fault;
        for (std::size_t i = next++; i < jobs.size(); i = next++) jobs[i].texture = Decode(jobs[i].bytes, fault);
    };
    unsigned threads = std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), unsigned(jobs.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    for (Job& job : jobs)
        if (job.texture) c.predecoded.emplace(job.imageFile, std::move(job.texture));
}

std::shared_ptr<AudioClip> Resources::LoadSound(std::string_view path) {
    Caches& c = State();
    std::string key(path);
    if (auto it = c.sounds.find(key); it != c.sounds.end()) return it->second;
    auto file = LocateAny(path, {".wav", ".ogg"});
    std::optional<std::vector<std::uint8_t>> bytes = file ? ReadBytes(*file) : std::nullopt;
    if (!bytes) {
        LogWarning("Resources: no sound " + Quote(path) + " (.wav or .ogg under the resource roots)");
        return nullptr;
    }
    const auto& b = *bytes;
    bool wav = EndsWith(*file, ".wav");
    bool ok = wav ? b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0
                  : b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0;
    if (!ok) {
        LogWarning("Resources: sound " + fs::path(*file).filename().string() + " (" + key + "): not " +
                   std::string(wav ? "a WAV" : "an Ogg") + " file");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = key.substr(key.find_last_of('/') == std::string::npos ? 0 : key.find_last_of('/') + 1);
    clip->path = *file;
    clip->bytes = std::move(*bytes);
    c.sounds.emplace(key, clip);
    return clip;
}

std::shared_ptr<Texture> Resources::LoadPngFile(const std::string& file) {
    auto bytes = ReadBytes(file);
    if (!bytes) {
        LogWarning("Resources: no PNG file " + Quote(file));
        return nullptr;
    }
    std::string fault;
    auto tex = Decode(*bytes, fault);
    if (!tex) {
        LogWarning("Resources: PNG file " + Quote(file) + ": " + fault);
        return nullptr;
    }
    tex->path = file;
    return tex;
}

std::shared_ptr<Texture> Resources::DecodePng(const std::vector<std::uint8_t>& bytes) {
    std::string fault;
    auto tex = Decode(bytes, fault);
    if (!tex) LogWarning("Resources: PNG data of " + std::to_string(bytes.size()) + " bytes: " + fault);
    return tex;
}

std::vector<std::uint8_t> Resources::EncodePng(const Texture& texture) {
    if (!texture.Valid()) {
        LogWarning("Resources: cannot encode an empty or inconsistent texture as PNG" +
                   (texture.path.empty() ? std::string() : " (" + texture.path + ")"));
        return {};
    }
    EnsureImageInit();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(texture.pixels.data()),
                                                              texture.width, texture.height, 32, texture.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        LogWarning(std::string("Resources: cannot wrap the texture for PNG encoding: ") + SDL_GetError());
        return {};
    }
    MemoryStream stream;
    SDL_RWops* rw = SDL_AllocRW();
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &stream;
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    int rc = IMG_SavePNG_RW(surface, rw, 0);
    SDL_FreeRW(rw);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        LogWarning(std::string("Resources: PNG encoding failed: ") + IMG_GetError());
        return {};
    }
    return std::move(stream.bytes);
}

bool Resources::SavePngFile(const Texture& texture, const std::string& file) {
    std::vector<std::uint8_t> bytes = EncodePng(texture);
    if (bytes.empty()) return false;
    // Write beside, then rename: a crash mid-write never leaves a truncated photo behind.
    std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            LogWarning("Resources: cannot write PNG file " + Quote(file));
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        LogWarning("Resources: cannot write PNG file " + Quote(file) + ": " + ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace eng
