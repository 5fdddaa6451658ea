/*
 * Turns text into one gzip stream and back through zlib, entirely in memory. Gzip compresses in a
 * single call into a buffer sized beforehand, while Gunzip grows its result chunk by chunk because
 * the unpacked size is not known up front.
 */
#include "platform/files/gzip.h"

#include <zlib.h>

#include <array>

namespace eng {
namespace {
constexpr int kGzipWindowBits = 15 + 16;  // largest window, gzip header and trailer
}  // namespace

std::vector<std::uint8_t> Gzip(std::string_view text) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(text.size())) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // One call is enough because the buffer holds at least deflateBound's worst case. Even empty
    // text yields a header and trailer, so an empty result means failure.
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::vector<std::uint8_t>{};
}

std::optional<std::string> Gunzip(std::span<const std::uint8_t> data, std::size_t maxBytes) {
    z_stream z{};
    if (inflateInit2(&z, kGzipWindowBits) != Z_OK) return std::nullopt;
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    std::array<char, 16384> chunk;
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(chunk.data(), chunk.size() - z.avail_out);
        // Checked after each chunk, so the text overshoots the bound by at most 16384 bytes before
        // the loop stops. It also overrides Z_STREAM_END.
        if (out.size() > maxBytes) rc = Z_MEM_ERROR;
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // input ended early
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace eng
