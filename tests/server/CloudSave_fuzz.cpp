#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "platform/crypto/base64.h"
#include "platform/engine/log.h"
#include "server/CloudSave.h"

namespace {

std::vector<std::uint8_t> Gzip(const uint8_t* data, size_t size) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(size)) + 32);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void Unpack(const std::string& blob) {
    std::optional<eng::Json> entry = BrenloFW::CloudSave::Unpack(blob);
    if (!entry) return;
    eng::Json copy = *entry;
    (void)BrenloFW::CloudRecord<PlayerData>::FromJson(copy);
}

}  // namespace

// The cloud-save unpack on arbitrary bytes: once as the blob's compressed bytes (base64 of
// the input), once as the document inside (the input gzip-compressed), so both the inflater
// and the record reader see fuzzed data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::SetLogEchoLevel(eng::LogKind::Assert), true);
    (void)quiet;
    Unpack(eng::Base64Encode(std::vector<std::uint8_t>(data, data + size)));
    Unpack(eng::Base64Encode(Gzip(data, size)));
    return 0;
}
