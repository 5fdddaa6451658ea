/*
 * Wraps a file stream so that it remembers its path, holds key bytes taken from a settings asset
 * or a default, and can copy the file at that path into itself.
 */
#include "core/EncryptStream.h"

#include <algorithm>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/files/files.h"
#include "platform/json/json.h"

// The static is filled on the first call and kept for the whole run, so later changes to the asset
// have no effect. A missing asset falls back silently, while one with an unfit "KEY" logs a
// warning. The size counts bytes, not characters.
const std::string& EncryptStream::KeyText() {
    static const std::string text = [] {
        if (auto settings = eng::Resources::LoadJson("EncryptStreamSettings")) {
            auto it = settings->find("KEY");
            if (it != settings->end() && it->is_string() && it->get<std::string>().size() == 16)
                return it->get<std::string>();
            eng::LogWarning("EncryptStream: EncryptStreamSettings has no 16-byte \"KEY\"; using the built-in key");
        }
        return std::string(kDefaultKeyText);
    }();
    return text;
}

EncryptStream::EncryptStream(const std::string& path, std::ios::openmode mode, int /*access*/, int /*share*/,
                             int /*bufferSize*/, bool /*useAsync*/)
    : EncryptStream(path, mode) {}

EncryptStream::EncryptStream(const std::string& path, std::ios::openmode mode)
    : eng::FileStream(path, mode), name_(path) {
    const std::string& text = KeyText();
    std::copy_n(text.begin(), std::min(text.size(), KEY.size()), KEY.begin());
}

bool EncryptStream::EncryptFile() {
    // An empty file has a size of 0, which still counts as known: the loop is skipped and only the
    // flush runs.
    const std::optional<std::uint64_t> size = eng::Files::Size(name_);
    eng::FileStream in(name_, std::ios::in);
    if (!size || !in) {
        eng::LogWarning("EncryptStream: cannot read " + name_);
        return false;
    }
    std::vector<char> block(4096);
    std::uint64_t left = *size;
    while (left > 0 && in) {
        // For 10000 bytes the requests are 4096, 4096 and 1808.
        const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size()));
        in.read(block.data(), want);
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        write(block.data(), got);
        left -= static_cast<std::uint64_t>(got);
    }
    flush();
    // The answer is this stream's own state after the flush, so a failed write shows here.
    return static_cast<bool>(*this);
}
