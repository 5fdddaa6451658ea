#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// gzip streams for blobs kept or sent compressed (the cloud save).
// - Gzip: `text` as one gzip stream at the best compression; empty when compression fails.
// - Gunzip: the text of one complete gzip stream; nullopt for a damaged or cut-off stream and
//   for one whose text grows beyond `maxBytes`, so a small blob cannot expand without bound.
// - Neither logs; callers name what the blob was. Any thread.
std::vector<std::uint8_t> Gzip(std::string_view text);
std::optional<std::string> Gunzip(std::span<const std::uint8_t> data, std::size_t maxBytes);

}  // namespace eng
