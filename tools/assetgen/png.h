#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/raster.h"

namespace art {

// PNG (RGBA8, non-interlaced) with per-row adaptive filtering; the same image always gives
// the same bytes.
std::vector<std::uint8_t> EncodePng(const Image& img);

// Writes `bytes` to `file`, creating parent folders; false (with a log line) on failure.
bool WriteFile(const std::string& file, const std::vector<std::uint8_t>& bytes);
bool WriteFile(const std::string& file, const std::string& text);

}  // namespace art
