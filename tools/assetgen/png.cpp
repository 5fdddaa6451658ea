/*
 * Turns an RGBA image into PNG bytes and writes byte buffers to disk. EncodePng filters one row at
 * a time against the row above, gathers the results in a single buffer and compresses that as one
 * zlib stream. The size header, the stream and the end marker are then each wrapped by Chunk,
 * which adds length and checksum through Put32.
 */
#include "tools/assetgen/png.h"

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"

namespace art {

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

// The checksum covers the type and the data but not the length, so `start` is taken after the
// length is written. `type` must hold at least four characters.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, std::uint32_t(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, uInt(out.size() - start));
    Put32(out, std::uint32_t(crc));
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For a=10, b=20, c=12 the
// target is 18, so b wins.
std::uint8_t Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return std::uint8_t(a);
    return std::uint8_t(pb <= pc ? b : c);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Image& img) {
    const std::size_t stride = std::size_t(img.w) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * img.h);
    std::vector<std::uint8_t> zero(stride, 0), cand[5];
    for (auto& c : cand) c.resize(stride);
    for (int y = 0; y < img.h; ++y) {
        const std::uint8_t* cur = img.rgba.data() + stride * y;
        // The first row has no row above, so it is filtered against zeros.
        const std::uint8_t* up = y > 0 ? img.rgba.data() + stride * (y - 1) : zero.data();
        // Try every filter and keep the one with the smallest sum of magnitudes.
        std::size_t best = 0;
        long bestScore = -1;
        for (int f = 0; f < 5; ++f) {
            long score = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                int a = i >= 4 ? cur[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
                std::uint8_t v = cur[i];
                switch (f) {
                    case 1: v = std::uint8_t(v - a); break;
                    case 2: v = std::uint8_t(v - b); break;
                    case 3: v = std::uint8_t(v - ((a + b) >> 1)); break;
                    case 4: v = std::uint8_t(v - Paeth(a, b, c)); break;
                    default: break;
                }
                cand[f][i] = v;
                // Reads the byte as a signed difference: 255 counts as 1, not 255.
                score += v < 128 ? v : 256 - v;
            }
            // The strict comparison keeps the lowest filter number on a tie.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                best = std::size_t(f);
            }
        }
        raw.push_back(std::uint8_t(best));
        raw.insert(raw.end(), cand[best].begin(), cand[best].end());
    }
    // The bound fits the worst case; compress2 then lowers zlen to the real size.
    uLongf zlen = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> z(zlen);
    compress2(z.data(), &zlen, raw.data(), uLong(raw.size()), 6);
    z.resize(zlen);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    Put32(ihdr, std::uint32_t(img.w));
    Put32(ihdr, std::uint32_t(img.h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

bool WriteFile(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    // The error code form does not throw; a missing folder shows up when the stream fails to open.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        eng::LogError("assetgen: cannot write " + file);
        return false;
    }
    return true;
}

bool WriteFile(const std::string& file, const std::string& text) {
    return WriteFile(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace art
