/*
 * Finds assets by name under a list of root folders and turns them into text, JSON, textures,
 * sprite atlases and sounds, with results and failures cached by path. Textures from LoadTexture,
 * LoadAtlas and LoadPngFileScaled start as a size read from the PNG header plus a file name, and
 * get their pixels in DecodePending. That runs on the first Valid call or earlier on a
 * DecodeWorkers thread, which hands the finished texture back for the main thread to release. The
 * caches have no lock, and the decoding path the workers take doesn't touch them. The reverse
 * direction encodes a texture to PNG bytes and can write them to a file.
 */
#include "platform/engine/resources.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "platform/engine/log.h"
#include "platform/engine/regular_file.h"
#include "platform/json/json.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kDefaultMaxImagePixels = 8192ull * 8192ull;

// Most maps own what they hold, so an asset stays loaded until ClearCache. `images` holds weak
// pointers instead: it lets atlases share a texture without keeping it alive.
struct Caches {
    std::vector<std::string> roots;
    std::unordered_map<std::string, std::string> text;
    std::unordered_map<std::string, std::shared_ptr<const Json>> json;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures;
    std::unordered_map<std::string, std::shared_ptr<SpriteAtlas>> atlases;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> sounds;
    std::unordered_map<std::string, std::weak_ptr<Texture>> images;  // PNG contents -> its texture
    std::unordered_set<std::string> failed;                           // kind + path, warned once
    // Size and time are those the file had when the picture was made. If either differs on a later
    // request, the file was rewritten and the entry no longer counts.
    struct Scaled {
        std::uintmax_t size = 0;
        fs::file_time_type time;
        std::shared_ptr<Texture> texture;
    };
    std::unordered_map<std::string, Scaled> scaled;  // file and bounds -> picture, by LoadPngFileScaled
    std::size_t scaledSweepAt = 64;                   // entries of gone files are dropped at this size
    std::uint64_t maxImagePixels = kDefaultMaxImagePixels;
};

Caches& State() {
    static Caches caches;
    return caches;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The whole file. A FIFO or device named like an asset or a photo is refused unopened: it
// would stall the game.
std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& file) {
    // The maximum value means no size limit at this point; pictures are limited by pixel count in
    // ReadPngHeader.
    RegularRead read = ReadRegularFile(file, std::numeric_limits<std::uint64_t>::max());
    if (read.status != RegularRead::Status::Ok) return std::nullopt;
    return std::move(read.bytes);
}

// The first bytes of a file, enough for a PNG's header; nullopt when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadHead(const std::string& file) {
    const int fd = OpenRegularFile(file, O_RDONLY);
    if (fd < 0) return std::nullopt;
    // 33 bytes are the 8-byte signature plus the IHDR chunk: 4 for length, 4 for type, 13 for data
    // and 4 for the CRC.
    std::vector<std::uint8_t> head(33);
    ssize_t n = -1;
    do {
        n = ::read(fd, head.data(), head.size());
    } while (n < 0 && errno == EINTR);
    // A shorter file gives a shorter vector, and a failed read an empty one. ReadPngHeader checks
    // the length and turns both into a fault text.
    head.resize(n > 0 ? std::size_t(n) : 0);
    ::close(fd);
    return head;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// [PNG] libpng straight into the texture's own buffer: no intermediate surfaces.

struct PngSize {
    int width = 0, height = 0;
};

// Checks the signature and the header chunk; fills `fault` when the bytes are no usable PNG.
std::optional<PngSize> ReadPngHeader(const std::vector<std::uint8_t>& bytes, std::string& fault) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        fault = bytes.empty() ? "empty file" : "not a PNG file";
        return std::nullopt;
    }
    // The chunk type sits at byte 12, after the 8-byte signature and the 4-byte chunk length. The
    // length test also covers the reads at 16 to 23 below.
    if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        fault = "corrupt PNG: no image header";
        return std::nullopt;
    }
    // PNG stores numbers with the high byte first: 00 00 04 38 reads as 0x438, which is 1080. Each
    // byte is widened before the shift so the top one does not land in a sign bit.
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
               std::uint32_t(bytes[at + 3]);
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // The upper bound is the largest value an int holds, so the casts in the returned PngSize keep
    // the number.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
        fault = "corrupt PNG: no size";
        return std::nullopt;
    }
    const std::uint64_t limit = State().maxImagePixels;
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
    if (std::uint64_t(w) * h > limit) {
        fault = std::to_string(w) + "x" + std::to_string(h) + " is over the limit of " + std::to_string(limit) +
                " pixels";
        return std::nullopt;
    }
    return PngSize{int(w), int(h)};
}

// A cursor over bytes in memory. `pos` stays at or below `size`, which PngRead relies on when it
// subtracts them.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size, pos;
};

// Where libpng's errors end up: PngError fills `text` and jumps to `jump`, which the coding
// function must have set with setjmp before libpng can raise an error.
struct PngFault {
    std::jmp_buf jump;
    char text[200];
};

// libpng requires its error callback not to return, hence the jump. The message is copied first
// because it may live in a stack frame that the jump abandons.
void PngError(png_structp png, png_const_charp message) {
    auto* fault = static_cast<PngFault*>(png_get_error_ptr(png));
    std::snprintf(fault->text, sizeof fault->text, "%s", message ? message : "unknown");
    std::longjmp(fault->jump, 1);
}

// An empty callback keeps libpng from printing warnings to stderr by itself.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compared with what is left rather than as `pos + length`, which could wrap. png_error does
    // not return, so the copy below runs with enough bytes.
    if (length > src->size - src->pos) png_error(png, "file ends early");
    std::memcpy(out, src->data + src->pos, length);
    src->pos += length;
}

// An open file read in pieces: decoding holds no copy of the file, which on a worker thread
// would stay in that thread's heap once freed.
struct PngFileSource {
    // The unread part of `buffer` runs from `pos` up to `have`; when the two meet, PngReadFile
    // refills it. The caller keeps ownership of the descriptor.
    int fd;
    bool readFailed;
    std::size_t have, pos;
    std::uint8_t buffer[32 * 1024];
};

void PngReadFile(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngFileSource*>(png_get_io_ptr(png));
    // One request may span refills: with an empty buffer, 40000 bytes are served as 32768 and then
    // 7232.
    while (length > 0) {
        if (src->pos == src->have) {
            ssize_t n = -1;
            do {
                n = ::read(src->fd, src->buffer, sizeof src->buffer);
            } while (n < 0 && errno == EINTR);
            // A read error and an early end raise the same libpng error. The flag outlives the
            // jump and lets DecodeInto say "cannot be read" instead of calling the PNG corrupt.
            if (n < 0) src->readFailed = true;
            if (n <= 0) png_error(png, "file ends early");
            src->have = std::size_t(n);
            src->pos = 0;
        }
        const std::size_t take = std::min<std::size_t>(length, src->have - src->pos);
        std::memcpy(out, src->buffer + src->pos, take);
        src->pos += take;
        out += take;
        length -= take;
    }
}

// What a PNG is decoded from: its bytes, or else an open file.
struct PngInput {
    const std::vector<std::uint8_t>* bytes = nullptr;
    int fd = -1;
};

// Only plain data lives in this frame, so leaving it by longjmp skips no destructor. `rows`
// holds one pointer per row of the w x h RGBA8 destination. `read` takes its bytes from `io`,
// which the caller owns: what it changes is still known after a longjmp.
bool DecodePngRows(png_rw_ptr read, void* io, int w, int h, png_bytep* rows, PngFault& fault) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &fault, PngError, PngWarning);
    if (!png) {
        std::snprintf(fault.text, sizeof fault.text, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass and 1 when PngError jumps back, so later libpng errors
    // are cleaned up here. `png` and `info` are set before it and unchanged until the success
    // path, so their values still hold after a jump.
    if (!info || setjmp(fault.jump)) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    // Lifts libpng's own default limits on width and height; the pixel limit was applied when the
    // header was read.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_read_fn(png, io, read);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC is still checked; zlib's own checksum over the same bytes costs a
    // tenth of the decode.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    // The file may have been replaced since its header was read. `rows` was laid out for w x h, so
    // a larger picture would be written past the buffer.
    if (int(width) != w || int(height) != h) png_error(png, "size differs from the header");
    // From here on, transforms bring the PNG colour types to four 8-bit channels. An 8-bit grey
    // picture without transparency, for example, becomes RGB through gray_to_rgb and gains a 255
    // alpha byte through the filler.
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (trns) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Skipped when a tRNS chunk exists, since that has already been turned into an alpha channel.
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !trns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Makes png_read_image go through the passes of an interlaced picture by itself.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The last check before pixels are written: the transforms must have produced exactly the row
    // length that `rows` points into.
    if (png_get_rowbytes(png, info) != png_size_t(w) * 4) png_error(png, "unexpected pixel layout");
    png_read_image(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Decodes into `out` (already sized from the header); on failure fills `fault`.
bool DecodeInto(const PngInput& in, Texture& out, std::string& fault) {
    out.pixels.resize(std::size_t(out.width) * out.height * 4);
    std::vector<png_bytep> rows(static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) rows[std::size_t(y)] = out.pixels.data() + std::size_t(y) * out.width * 4;
    PngFault pngFault{};
    // Both sources live in this frame and not in DecodePngRows, so `readFailed` can still be read
    // after a longjmp there.
    PngSource bytes{in.bytes ? in.bytes->data() : nullptr, in.bytes ? in.bytes->size() : 0, 0};
    PngFileSource file;
    file.fd = in.fd;
    file.readFailed = false;
    file.have = file.pos = 0;
    const bool ok = in.bytes ? DecodePngRows(PngRead, &bytes, out.width, out.height, rows.data(), pngFault)
                             : DecodePngRows(PngReadFile, &file, out.width, out.height, rows.data(), pngFault);
    if (ok) return true;
    // Swapping with an empty vector gives the memory back, which clear() would not. The missing
    // pixels also make Valid answer false for a picture that failed to decode.
    std::vector<std::uint8_t>().swap(out.pixels);
    fault = file.readFailed ? std::string("cannot be read") : std::string("corrupt PNG: ") + pngFault.text;
    return false;
}

bool DecodeInto(const std::vector<std::uint8_t>& bytes, Texture& out, std::string& fault) {
    return DecodeInto(PngInput{&bytes, -1}, out, fault);
}

// Decodes PNG bytes; on failure fills `fault` and returns null (the caller names the source).
std::shared_ptr<Texture> Decode(const std::vector<std::uint8_t>& bytes, std::string& fault) {
    // The header comes first so that an oversized picture is refused before memory for its pixels
    // is allocated.
    std::optional<PngSize> size = ReadPngHeader(bytes, fault);
    if (!size) return nullptr;
    auto tex = std::make_shared<Texture>();
    tex->width = size->width;
    tex->height = size->height;
    if (!DecodeInto(bytes, *tex, fault)) return nullptr;
    return tex;
}

struct PngSink {
    std::vector<std::uint8_t>* bytes;
};

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->bytes->insert(sink->bytes->end(), data, data + length);
}

// There is nothing to flush in memory. The function is still passed, because with a null one
// libpng falls back to its default, which treats the io pointer as a FILE.
void PngFlush(png_structp) {}

// As DecodePngRows: plain data only in this frame.
bool EncodePngRows(int w, int h, png_bytep* rows, PngSink& sink, PngFault& fault) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, PngError, PngWarning);
    if (!png) {
        std::snprintf(fault.text, sizeof fault.text, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Same pattern as in DecodePngRows: later encoder errors land here, and the half-built structs
    // are freed.
    if (!info || setjmp(fault.jump)) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &sink, PngWrite, PngFlush);
    // Chosen by measurement on 1080x1920 photos: the Up filter at level 1 encodes in about
    // a quarter of the default's time; other filters or levels cost more time for little size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Area average of `from` into the smaller `out` (sizes set). Colour is weighted by alpha,
// so the clear pixels around a doll lend it no dark fringe.
void ScaleInto(const Texture& from, Texture& out) {
    out.pixels.assign(std::size_t(out.width) * out.height * 4, 0);
    // The half-open range of source pixels behind destination pixel i. Scaling 10 to 3 gives 0..3,
    // 3..6 and 6..10: neighbours meet without gap or overlap. The product is taken in 64 bits, and
    // the max keeps a range at one pixel or more.
    auto span = [](int i, int to, int of) {
        const int begin = int(std::int64_t(i) * of / to);
        return std::pair{begin, std::max(begin + 1, int(std::int64_t(i + 1) * of / to))};
    };
    // Column ranges are the same for every row, so they are worked out once.
    std::vector<std::pair<int, int>> columns(static_cast<std::size_t>(out.width));
    for (int x = 0; x < out.width; ++x) columns[std::size_t(x)] = span(x, out.width, from.width);
    for (int y = 0; y < out.height; ++y) {
        const auto [y0, y1] = span(y, out.height, from.height);
        std::uint8_t* dst = out.pixels.data() + std::size_t(y) * out.width * 4;
        for (int x = 0; x < out.width; ++x, dst += 4) {
            const auto [x0, x1] = columns[std::size_t(x)];
            std::uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = from.pixels.data() + (std::size_t(sy) * from.width + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, p += 4) {
                    r += std::uint64_t(p[0]) * p[3];
                    g += std::uint64_t(p[1]) * p[3];
                    b += std::uint64_t(p[2]) * p[3];
                    a += p[3];
                }
            }
            // Alpha is averaged over all n pixels, colour over the alpha sum, both rounded by
            // adding half the divisor. An opaque pixel with red 200 beside a clear black one gives
            // alpha (255 + 1) / 2 = 128 and red (51000 + 127) / 255 = 200, not 100.
            const std::uint64_t n = std::uint64_t(y1 - y0) * std::uint64_t(x1 - x0);
            dst[3] = std::uint8_t((a + n / 2) / n);
            // A fully clear area keeps the zero colour from assign; going on would divide by zero.
            if (a == 0) continue;
            dst[0] = std::uint8_t((r + a / 2) / a);
            dst[1] = std::uint8_t((g + a / 2) / a);
            dst[2] = std::uint8_t((b + a / 2) / a);
        }
    }
}

}  // namespace

// Worker threads that decode textures off the main thread, started as work comes (up to a
// cap) and kept for the run. Each finished texture goes back to the main thread, so a
// texture is never freed off it (freeing one may reach the renderer). Decoding here leaves
// the dirty flag alone: it is the main thread's, and the picture was never drawn.
class DecodeWorkers {
public:
    // At least one thread is allowed, or queued textures would wait without end.
    explicit DecodeWorkers(std::size_t cap) : cap_(std::max<std::size_t>(1, cap)) {}
    // Queued work is dropped, while a decode in progress runs to its end before join returns. The
    // lock is released before joining, because a worker needs it to see `stop_` and leave.
    ~DecodeWorkers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // The queue holds weak pointers, so a texture that loses its last owner while waiting is
    // skipped rather than decoded.
    void Add(std::weak_ptr<Texture> texture) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(texture));
        // Starts a thread when there is more work than threads, up to the cap. With one thread
        // busy and one texture queued, the need is 2 and a second thread starts; with one idle
        // thread and one texture, none does.
        if (threads_.size() < std::min(cap_, busy_ + queue_.size())) threads_.emplace_back([this] { Run(); });
        wake_.notify_one();
    }

    // Main thread: drops what is queued and waits for what is being decoded.
    void Drain() {
        {
            // Clearing and waiting happen under one lock, so no worker can take a queued texture
            // in between. The wait releases the mutex, which the workers need to report that they
            // are done.
            std::unique_lock<std::mutex> lock(mutex_);
            queue_.clear();
            idle_.wait(lock, [this] { return busy_ == 0; });
        }
        Collect();
    }

    // Main thread: lets go of the textures the workers have finished.
    void Collect() {
        // Declared before the lock, so it is destroyed after the mutex is released: freeing
        // textures then doesn't hold up the workers.
        std::vector<std::shared_ptr<Texture>> done;
        std::lock_guard<std::mutex> lock(mutex_);
        done.swap(done_);
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            // The strong reference keeps the texture alive through the decode, even if its other
            // owners let go meanwhile.
            std::shared_ptr<Texture> texture = queue_.front().lock();
            queue_.pop_front();
            if (!texture) continue;
            // Raised under the same lock as the pop, so Drain can't find an empty queue and no
            // busy worker while a texture is changing hands.
            ++busy_;
            lock.unlock();
            // Runs unlocked, so Add and Collect don't wait for a decode. False tells DecodePending
            // to leave the dirty flag alone.
            texture->DecodePending(false);
            lock.lock();
            // Handed over before `busy_` drops, so the Collect at the end of Drain finds this
            // texture.
            done_.push_back(std::move(texture));
            if (--busy_ == 0) idle_.notify_all();
        }
    }

    const std::size_t cap_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::weak_ptr<Texture>> queue_;
    std::vector<std::shared_ptr<Texture>> done_;  // for the main thread to let go of
    std::vector<std::thread> threads_;
    std::size_t busy_ = 0;
    bool stop_ = false;
};

namespace {

// LoadPngFileScaled's photos, one at a time in the order asked.
DecodeWorkers& PhotoDecoder() {
    static DecodeWorkers workers(1);
    return workers;
}

// Resources::DecodeAhead's pictures: a few side by side, leaving cores to the frame.
DecodeWorkers& AheadDecoder() {
    // Half the hardware threads, between 1 and 4: 16 give 4, 6 give 3. An unknown count is
    // reported as 0 and gives 1.
    static DecodeWorkers workers(std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4));
    return workers;
}

// Suffixes are the outer loop and roots the inner one, so an earlier suffix wins over an earlier
// root: for LoadText, "a.txt" in the second root is taken before "a.json" in the first.
std::optional<std::string> LocateAny(std::string_view path, std::initializer_list<std::string_view> suffixes) {
    for (std::string_view suffix : suffixes)
        if (auto found = Resources::Locate(std::string(path) + std::string(suffix))) return found;
    return std::nullopt;
}

// [Atlas parsing] each check returns a fault text or nothing.

bool IsNumber(const Json& j) { return j.is_number(); }

// Reads x, y, w and h into `out`, rounded to whole numbers. Without `needXY` the loop starts at w,
// leaving the first two elements as the caller set them. Returns nothing on success, otherwise the
// fault text.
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

// Fills the sprite from one frame entry, stopping at the first fault. A sprite that came back with
// a fault may be half filled, and the caller drops it.
std::optional<std::string> ReadFrame(const Json& f, const Texture& tex, Sprite& s) {
    if (!f.is_object()) return std::string("is not an object");
    if (auto it = f.find("rotated"); it != f.end() && it->is_boolean() && it->get<bool>())
        return std::string("rotated frames are not supported");
    int r[4] = {0, 0, 0, 0};
    if (auto fault = ReadRect(f, "frame", true, r)) return fault;
    if (r[2] <= 0 || r[3] <= 0) return std::string("\"frame\" has no area");
    // Compared with the size taken from the PNG header, so the check works while the image is
    // still undecoded.
    if (r[0] < 0 || r[1] < 0 || r[0] + r[2] > tex.width || r[1] + r[3] > tex.height)
        return "\"frame\" lies outside the " + std::to_string(tex.width) + "x" + std::to_string(tex.height) + " image";
    s.x = r[0], s.y = r[1], s.w = r[2], s.h = r[3];
    // Defaults for an untrimmed frame: the source picture is as large as the frame and nothing was
    // cut off.
    s.sourceSize = {float(s.w), float(s.h)};
    s.trimOffset = {0, 0};
    bool trimmed = false;
    if (auto it = f.find("trimmed"); it != f.end()) {
        if (!it->is_boolean()) return std::string("\"trimmed\" must be true or false");
        trimmed = it->get<bool>();
    }
    // A trimmed frame must give its source size and its offset, and ReadRect reports them if
    // missing. An untrimmed one may leave them out, but they are read and checked when present.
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
    // Renderer data is released only if there is some and a release function was set; a texture
    // that was never drawn goes without.
    if (gpu && releaseGpu) releaseGpu(*this);
}

// What a pending texture will be decoded from. When this size differs from the texture's own, as
// it can for LoadPngFileScaled, DecodePending decodes at full size and scales down.
struct Texture::Encoded {
    std::vector<std::uint8_t> bytes;  // empty: read `file` first
    std::string file;
    int width = 0, height = 0;  // the picture's own size
};

// Const, yet the first call on a pending texture decodes it on the calling thread, or waits for a
// worker already doing so. After a failed decode it answers false without trying again.
bool Texture::Valid() const {
    if (Pending()) DecodePending(true);
    return width > 0 && height > 0 && pixels.size() == std::size_t(width) * height * 4;
}

void Texture::DecodePending(bool forFrame) const {
    std::lock_guard<std::mutex> lock(decodeMutex_);
    // Tested again under the lock: a thread that waited while another one decoded finds the work
    // done and returns.
    if (!Pending()) return;
    // Textures are made mutable and shared; only the decode of pending ones writes through here.
    auto& self = const_cast<Texture&>(*this);
    Encoded& e = *encoded_;
    std::string fault;
    PngInput in;
    if (!e.bytes.empty()) {
        in.bytes = &e.bytes;
    } else {
        in.fd = OpenRegularFile(e.file, O_RDONLY);
        if (in.fd < 0) fault = "cannot be read";
    }
    // At equal size the pixels go straight into this texture. Otherwise a full-size temporary is
    // decoded and averaged down, and freed at the end of its branch.
    if (fault.empty() && e.width == width && e.height == height) {
        DecodeInto(in, self, fault);
    } else if (fault.empty()) {
        Texture full;
        full.width = e.width;
        full.height = e.height;
        if (DecodeInto(in, full, fault)) ScaleInto(full, self);
    }
    if (in.fd >= 0) ::close(in.fd);
    if (!fault.empty()) LogWarning("Resources: image " + Quote(path) + ": " + fault);
    // Told at once, so a full-screen picture can hide what is drawn beneath it. Like the
    // dirty flag, only the main thread's pictures learn it.
    self.opaque_ = !background_ && fault.empty() && !pixels.empty();
    // Looks at the alpha bytes 3, 7, 11 and so on, and stops at the first that is not 255.
    for (std::size_t i = 3; self.opaque_ && i < pixels.size(); i += 4) self.opaque_ = pixels[i] == 255;
    // Dropped after a failure too, so a broken file is decoded and warned about once per texture.
    self.encoded_.reset();
    // The flag is the main thread's. A decode worker's picture has never been drawn, so no
    // renderer holds old pixels of it: its first draw is new to the renderer anyway.
    if (forFrame && !background_) self.dirty = true;
    // Stored last and with release order: a thread that reads false with acquire order also sees
    // the pixels and flags written above.
    pending_.store(false, std::memory_order_release);
}

Color Texture::GetPixel(int x, int y) const {
    // The bounds come first, so a coordinate outside the picture does not set off a decode.
    if (x < 0 || y < 0 || x >= width || y >= height || !Valid()) return Color::Clear();
    const std::uint8_t* p = pixels.data() + (std::size_t(y) * width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height || !Valid()) return;
    // Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 and is stored as 128, 1.7
    // is stored as 255.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::uint8_t* p = pixels.data() + (std::size_t(y) * width + x) * 4;
    p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
    MarkDirty();
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    auto it = byName.find(std::string(name));
    return it == byName.end() ? nullptr : it->second;
}

// [Resources]

void Resources::SetRoots(std::vector<std::string> roots) {
    State().roots = std::move(roots);
    // Cached assets and remembered failures belong to the old roots; without this a name would
    // keep its old answer.
    ClearCache();
}

const std::vector<std::string>& Resources::Roots() { return State().roots; }

// Applies to headers read from now on. Textures that already passed the check are decoded under
// the old limit.
void Resources::SetMaxImagePixels(std::uint64_t pixels) { State().maxImagePixels = pixels; }

std::uint64_t Resources::MaxImagePixels() { return State().maxImagePixels; }

// Forgets loaded assets and failed paths, so the next request goes to the disk again. Objects
// already handed out live on through their shared pointers.
void Resources::ClearCache() {
    Caches& c = State();
    c.text.clear();
    c.json.clear();
    c.textures.clear();
    c.atlases.clear();
    c.sounds.clear();
    c.images.clear();
    c.failed.clear();
    // Waits for decodes in progress and lets go of finished textures. A picture dropped from the
    // queue stays pending, and its next Valid call decodes it.
    PhotoDecoder().Drain();
    AheadDecoder().Drain();
    c.scaled.clear();
}

// The first root that has the file wins, so earlier roots override later ones. An empty root means
// the path is used as it stands.
std::optional<std::string> Resources::Locate(std::string_view pathWithExtension) {
    if (pathWithExtension.empty()) return std::nullopt;
    for (const std::string& root : State().roots) {
        std::string candidate = root.empty() ? std::string(pathWithExtension) : root + "/" + std::string(pathWithExtension);
        std::error_code ec;
        // The error_code form does not throw: a candidate that cannot be examined counts as absent
        // and the next root is tried.
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

namespace {

// A path that failed once answers null from then on; the warning was given the first time.
bool FailedBefore(std::string_view kind, const std::string& key) { return State().failed.count(std::string(kind) + key) != 0; }

// The kind is part of the entry because one path may serve several loaders: "json:a" can fail
// while "atlas:a" has not been tried. Entries stay until ClearCache, so a file added later is not
// noticed before that.
void RememberFailure(std::string_view kind, const std::string& key, const std::string& warning) {
    State().failed.insert(std::string(kind) + key);
    LogWarning(warning);
}

// The texture already made from these PNG bytes, if any is alive.
std::string ContentKey(const std::vector<std::uint8_t>& bytes) {
    // Size and hash make collisions rare but do not rule them out, so LoadAtlas compares the bytes
    // before it shares a texture.
    const std::size_t hash =
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return std::to_string(bytes.size()) + ":" + std::to_string(hash);
}

}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view path) {
    Caches& c = State();
    std::string key(path);
    if (auto it = c.text.find(key); it != c.text.end()) return it->second;
    if (FailedBefore("text:", key)) return std::nullopt;
    // The bare name comes last, for callers that pass the extension themselves.
    auto file = LocateAny(path, {".txt", ".json", ""});
    std::optional<std::vector<std::uint8_t>> bytes = file ? ReadBytes(*file) : std::nullopt;
    if (!bytes) {
        RememberFailure("text:", key, "Resources: no text resource " + Quote(path) + " under the resource roots");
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
    if (FailedBefore("json:", key)) return nullptr;
    // The cache key is the path as given, so "a" and "a.json" read the same file but are cached as
    // two entries.
    std::string name = EndsWith(path, ".json") ? key : key + ".json";
    auto file = Locate(name);
    std::optional<std::vector<std::uint8_t>> bytes = file ? ReadBytes(*file) : std::nullopt;
    if (!bytes) {
        RememberFailure("json:", key,
                        "Resources: no JSON resource " + Quote(path) + " (" + name + " under the resource roots)");
        return nullptr;
    }
    Json parsed;
    try {
        // Parse errors arrive as exceptions and are remembered like a missing file, so a broken
        // document is parsed once and not on every request.
        parsed = ParseJsonOrThrow(*bytes);
    } catch (const std::exception& e) {
        RememberFailure("json:", key, "Resources: " + name + " is not valid JSON: " + e.what());
        return nullptr;
    }
    auto shared = std::make_shared<const Json>(std::move(parsed));
    c.json.emplace(key, shared);
    return shared;
}

std::optional<Json> Resources::LoadJson(std::string_view path) {
    auto shared = LoadJsonShared(path);
    if (!shared) return std::nullopt;
    // A copy, which the caller may change without touching the cached document. LoadJsonShared
    // avoids that cost.
    return *shared;
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
    Caches& c = State();
    std::string key(path);
    if (auto it = c.textures.find(key); it != c.textures.end()) return it->second;
    if (FailedBefore("texture:", key)) return nullptr;
    std::string name = key + ".png";
    auto file = Locate(name);
    // Reads the header alone: the size is enough to lay out a picture, and a damaged header is
    // reported now and not at the first draw.
    std::optional<std::vector<std::uint8_t>> head = file ? ReadHead(*file) : std::nullopt;
    if (!head) {
        RememberFailure("texture:", key,
                        "Resources: no texture " + Quote(path) + " (" + name + " under the resource roots)");
        return nullptr;
    }
    std::string fault;
    std::optional<PngSize> size = ReadPngHeader(*head, fault);
    if (!size) {
        RememberFailure("texture:", key, "Resources: texture " + name + ": " + fault);
        return nullptr;
    }
    // As atlas images: pictures of panels not shown yet cost no pixels until drawn.
    auto tex = std::make_shared<Texture>();
    tex->width = size->width;
    tex->height = size->height;
    // The resource path as asked for. Atlas textures store the file path instead.
    tex->path = key;
    tex->encoded_ = std::make_shared<Texture::Encoded>(Texture::Encoded{{}, *file, size->width, size->height});
    // Set once `encoded_` is in place, because DecodePending follows that pointer as soon as the
    // texture reads as pending.
    tex->pending_.store(true, std::memory_order_release);
    c.textures.emplace(key, tex);
    return tex;
}

// Loads the document, finds its image, then builds one sprite per frame. The first fault fails the
// whole atlas: it enters the cache at the very end, so a half-built one is not handed out.
std::shared_ptr<SpriteAtlas> Resources::LoadAtlas(std::string_view path) {
    Caches& c = State();
    std::string key(path);
    if (auto it = c.atlases.find(key); it != c.atlases.end()) return it->second;
    if (FailedBefore("atlas:", key)) return nullptr;
    std::string name = key + ".json";
    auto file = Locate(name);
    std::optional<std::vector<std::uint8_t>> bytes = file ? ReadBytes(*file) : std::nullopt;
    if (!bytes) {
        RememberFailure("atlas:", key,
                        "Resources: no atlas " + Quote(path) + " (" + name + " under the resource roots)");
        return nullptr;
    }
    auto fail = [&](const std::string& fault) -> std::shared_ptr<SpriteAtlas> {
        RememberFailure("atlas:", key, "Resources: atlas " + name + ": " + fault);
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
    // Both usual layouts are taken: an object keyed by frame name, or an array whose entries carry
    // a "filename".
    if (frames == doc.end() || !(frames->is_object() || frames->is_array()))
        return fail("\"frames\" is missing or neither an object nor an array");
    auto meta = doc.find("meta");
    if (meta == doc.end() || !meta->is_object() || !meta->contains("image") || !(*meta)["image"].is_string() ||
        (*meta)["image"].get<std::string>().empty())
        return fail("\"meta.image\" naming the PNG is missing");
    std::string image = (*meta)["image"].get<std::string>();
    // The name comes from the file: it may only reach a PNG beside the atlas or below it.
    std::string refused;
    // For an atlas at "res/ui/a.json", the image "b.png" resolves to "res/ui/b.png", while
    // "../b.png" is refused.
    std::optional<std::string> under = JoinUnder(fs::path(*file).parent_path().string(), image, refused);
    if (!under) return fail("image " + Quote(image) + " is refused: " + refused);
    const std::string imageFile = *under;
    auto imageBytes = ReadBytes(imageFile);
    if (!imageBytes) return fail("image " + Quote(image) + " is missing");
    std::string fault;
    std::optional<PngSize> size = ReadPngHeader(*imageBytes, fault);
    if (!size) return fail("image " + Quote(image) + ": " + fault);
    // A hash match is checked byte for byte against the file.
    auto sameImage = [](const Texture& texture, const std::vector<std::uint8_t>& bytes) {
        // Reads the file the texture came from, which may have changed since; in that case the
        // bytes differ and the texture is not shared.
        std::optional<std::vector<std::uint8_t>> again = ReadBytes(texture.path);
        return again && *again == bytes;
    };
    const std::string content = ContentKey(*imageBytes);
    std::shared_ptr<Texture> texture;
    // The entry may outlast its texture. lock() then gives null and a new texture replaces it
    // below.
    if (auto same = c.images.find(content); same != c.images.end()) texture = same->second.lock();
    if (texture && !sameImage(*texture, *imageBytes)) texture = nullptr;
    if (!texture) {
        texture = std::make_shared<Texture>();
        texture->width = size->width;
        texture->height = size->height;
        // Must be the file path and not the resource name, because sameImage opens it again.
        texture->path = imageFile;
        // Read again when first drawn: atlases the first screens never show hold no bytes.
        texture->encoded_ =
            std::make_shared<Texture::Encoded>(Texture::Encoded{{}, imageFile, size->width, size->height});
        texture->pending_.store(true, std::memory_order_release);
        c.images[content] = texture;
    }

    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->path = key;
    auto addFrame = [&](const std::string& frameName, const Json& f) -> std::optional<std::string> {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = frameName;
        sprite->texture = texture;
        if (auto frameFault = ReadFrame(f, *texture, *sprite)) return "frame " + Quote(frameName) + ": " + *frameFault;
        atlas->sprites.push_back(sprite);
        // If a name occurs twice, lookup by name finds the later frame, while `sprites` keeps
        // both.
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

// Checks that the file looks like its extension and keeps the raw bytes; nothing is decoded here.
// A .wav in any root is preferred to an .ogg.
std::shared_ptr<AudioClip> Resources::LoadSound(std::string_view path) {
    Caches& c = State();
    std::string key(path);
    if (auto it = c.sounds.find(key); it != c.sounds.end()) return it->second;
    if (FailedBefore("sound:", key)) return nullptr;
    auto file = LocateAny(path, {".wav", ".ogg"});
    std::optional<std::vector<std::uint8_t>> bytes = file ? ReadBytes(*file) : std::nullopt;
    if (!bytes) {
        RememberFailure("sound:", key, "Resources: no sound " + Quote(path) + " (.wav or .ogg under the resource roots)");
        return nullptr;
    }
    const auto& b = *bytes;
    bool wav = EndsWith(*file, ".wav");
    // A WAV starts with "RIFF", a 4-byte size and "WAVE", hence 12 bytes at least. An Ogg file
    // starts with "OggS".
    bool ok = wav ? b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0
                  : b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0;
    if (!ok) {
        RememberFailure("sound:", key, "Resources: sound " + fs::path(*file).filename().string() + " (" + key + "): not " +
                                           std::string(wav ? "a WAV" : "an Ogg") + " file");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    // The part after the last slash: "ui/click" gives "click", and a path without a slash is kept
    // whole.
    clip->name = key.substr(key.find_last_of('/') == std::string::npos ? 0 : key.find_last_of('/') + 1);
    clip->path = *file;
    clip->bytes = std::move(*bytes);
    c.sounds.emplace(key, clip);
    return clip;
}

// Decodes at once and caches nothing, neither picture nor failure: a repeated call reads the file
// again and may warn again.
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

std::shared_ptr<Texture> Resources::LoadPngFileScaled(const std::string& file, int maxW, int maxH, bool onWorker) {
    Caches& c = State();
    std::error_code sizeFault, timeFault;
    // Size and time are read before the cache is consulted, so a rewritten file is noticed and a
    // deleted one gives null even if its picture is still cached.
    const std::uintmax_t size = fs::file_size(file, sizeFault);
    const fs::file_time_type time = fs::last_write_time(file, timeFault);
    if (sizeFault || timeFault) {
        LogWarning("Resources: no PNG file " + Quote(file));
        return nullptr;
    }
    const std::string key = file + "\n" + std::to_string(maxW) + "x" + std::to_string(maxH);
    // Releases finished photos first. A reference left with the decoder would make them look used
    // in the sweep below.
    PhotoDecoder().Collect();
    // Only worker requests share cached pictures; without `onWorker` the caller gets a texture of
    // its own, decoded when Valid is first called.
    if (onWorker)
        if (auto it = c.scaled.find(key); it != c.scaled.end() && it->second.size == size && it->second.time == time)
            return it->second.texture;
    const std::vector<std::uint8_t> head = ReadHead(file).value_or(std::vector<std::uint8_t>());
    std::string fault;
    std::optional<PngSize> full = ReadPngHeader(head, fault);
    if (!full) {
        LogWarning("Resources: PNG file " + Quote(file) + ": " + fault);
        return nullptr;
    }
    // The smaller ratio fits both sides, and the 1.0 prevents enlarging. A 1080x1920 photo in a
    // 540x540 box gets min(1, 0.5, 0.28125) and becomes 304x540.
    const double scale = std::min({1.0, double(std::max(1, maxW)) / full->width, double(std::max(1, maxH)) / full->height});
    auto texture = std::make_shared<Texture>();
    // A very long, thin picture could round to 0 on its short side, which Valid would reject.
    texture->width = std::max(1, int(std::lround(full->width * scale)));
    texture->height = std::max(1, int(std::lround(full->height * scale)));
    texture->path = file;
    texture->encoded_ = std::make_shared<Texture::Encoded>(Texture::Encoded{{}, file, full->width, full->height});
    texture->background_ = onWorker;
    texture->pending_.store(true, std::memory_order_release);
    if (onWorker) {
        if (c.scaled.size() >= c.scaledSweepAt) {
            // Photos deleted or rewritten since would otherwise stay for the whole session.
            std::erase_if(c.scaled, [](const auto& entry) {
                const Caches::Scaled& e = entry.second;
                // A count above 1 means someone besides the cache holds the picture, and a pending
                // one may still be waiting for the worker; both stay.
                if (e.texture.use_count() > 1 || e.texture->Pending()) return false;
                std::error_code sizeFault, timeFault;
                const std::string& name = e.texture->path;
                return fs::file_size(name, sizeFault) != e.size || fs::last_write_time(name, timeFault) != e.time ||
                       sizeFault || timeFault;
            });
            // The next sweep waits until the map has doubled: 50 entries left give 100, 10 left
            // give the floor of 64. This spreads the cost of the file checks over many loads.
            c.scaledSweepAt = std::max<std::size_t>(64, c.scaled.size() * 2);
        }
        c.scaled[key] = {size, time, texture};
        // The decoder takes a weak pointer; the cache entry stored just before keeps the photo
        // alive until its turn.
        PhotoDecoder().Add(texture);
    }
    return texture;
}

std::shared_ptr<Texture> Resources::DecodePng(const std::vector<std::uint8_t>& bytes) {
    std::string fault;
    auto tex = Decode(bytes, fault);
    if (!tex) LogWarning("Resources: PNG data of " + std::to_string(bytes.size()) + " bytes: " + fault);
    return tex;
}

void Resources::DecodeAhead(const std::shared_ptr<Texture>& texture) {
    // Asked every frame for every graphic near the view: most calls end here, unlocked.
    if (!texture || !texture->Pending() || texture->background_ || texture->queuedAhead_) return;
    // Set before queueing, so a later call for the same texture returns at the test above instead
    // of queueing it twice.
    texture->queuedAhead_ = true;
    DecodeWorkers& decoder = AheadDecoder();
    decoder.Collect();
    decoder.Add(texture);
}

// Decodes the given textures before returning, spread over threads. Returns false if nothing was
// left to decode, true otherwise, even when a picture turned out to be broken.
bool Resources::DecodeTogether(std::vector<const Texture*> textures, const ParallelRun& run) {
    AheadDecoder().Collect();
    // Drops nulls, decoded pictures and those a thread is decoding at this moment, which would
    // only make a thread here wait for the lock.
    std::erase_if(textures, [](const Texture* t) { return !t || !t->Pending() || t->Decoding(); });
    // Sorting brings equal pointers together so that unique can remove them. A texture listed
    // twice would leave one thread waiting for the other.
    std::sort(textures.begin(), textures.end());
    textures.erase(std::unique(textures.begin(), textures.end()), textures.end());
    if (textures.empty()) return false;
    const int count = static_cast<int>(textures.size());
    auto decode = [&](int i) { textures[static_cast<std::size_t>(i)]->Valid(); };
    if (count == 1) {
        decode(0);
    } else if (run) {
        // `decode` refers to this function's own list, so `run` must have finished its calls by
        // the time it returns.
        run(count, decode);
    } else {
        // Pictures are few and large: one claim each, the calling thread taking its share.
        std::atomic<int> next{0};
        auto work = [&] {
            // The atomic increment gives each index to one thread; a thread that draws `count` or
            // more has nothing left to do.
            for (int i = next++; i < count; i = next++) decode(i);
        };
        const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
        std::vector<std::thread> threads;
        // Starts at 1 because the calling thread counts as one: three pictures on eight cores
        // start two threads. The total is held to 8 and to the number of cores.
        for (int t = 1; t < std::min(count, std::min(cores, 8)); ++t) threads.emplace_back(work);
        work();
        // The threads use `next` and `textures` from this frame, so they must end before it does.
        for (std::thread& t : threads) t.join();
    }
    return true;
}

// Gives an empty vector on failure, after a warning. The Valid call decodes a texture that is
// still pending, so encoding may first cost a decode.
std::vector<std::uint8_t> Resources::EncodePng(const Texture& texture) {
    if (!texture.Valid()) {
        LogWarning("Resources: cannot encode an empty or inconsistent texture as PNG" +
                   (texture.path.empty() ? std::string() : " (" + texture.path + ")"));
        return {};
    }
    std::vector<std::uint8_t> bytes;
    // A starting guess of one byte per pixel, a quarter of the raw size; the vector grows if the
    // PNG needs more.
    bytes.reserve(texture.pixels.size() / 4);
    std::vector<png_bytep> rows(static_cast<std::size_t>(texture.height));
    for (int y = 0; y < texture.height; ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(texture.pixels.data() + std::size_t(y) * texture.width * 4);
    PngSink sink{&bytes};
    PngFault fault{};
    if (!EncodePngRows(texture.width, texture.height, rows.data(), sink, fault)) {
        LogWarning(std::string("Resources: PNG encoding failed: ") + fault.text);
        return {};
    }
    return bytes;
}

// Takes the pixels out of the texture and returns a function that encodes them later. The texture
// is left without pixels, so Valid answers false for it until it is filled again.
std::function<std::vector<std::uint8_t>()> Resources::PngEncoderOf(Texture& texture) {
    // Must come before the move: it decodes a pending texture, whose pixels would otherwise not be
    // there to take.
    const bool valid = texture.Valid();
    // Held through a shared pointer so that copying the returned function doesn't copy the
    // picture.
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::move(texture.pixels));
    texture.pixels.clear();
    texture.MarkDirty();
    // An invalid texture is passed on as 0x0, which EncodePng rejects with a warning.
    const int w = valid ? texture.width : 0, h = valid ? texture.height : 0;
    const std::string path = texture.path;
    return [pixels, w, h, path] {
        Texture t;
        t.width = w;
        t.height = h;
        t.path = path;
        // Moves the pixels out, so the function yields a picture once. A second call, also through
        // a copy of it, finds none and returns an empty vector.
        t.pixels = std::move(*pixels);
        return EncodePng(t);
    };
}

bool Resources::SavePngFile(const Texture& texture, const std::string& file) {
    std::vector<std::uint8_t> bytes = EncodePng(texture);
    // EncodePng has already given the warning, and an existing file is left untouched.
    if (bytes.empty()) return false;
    // As the photos: a crash mid-write never leaves a truncated picture behind.
    if (const int error = WriteFileAtomic(file, bytes)) {
        LogWarning("Resources: cannot write PNG file " + Quote(file) + ": " + FileErrorText(error));
        return false;
    }
    return true;
}

}  // namespace eng
