#pragma once

#include <cstdint>
#include <vector>

// The game's three sounds, synthesised: 22050 Hz, mono, 16-bit PCM WAV files.
namespace art::audio {

constexpr int kRate = 22050;

// A gentle looping tune (melody, bass and soft chords; the tail of the last bar wraps into
// the first so the loop has no seam).
std::vector<std::uint8_t> BackgroundMusic();
// A soft rising pop for changing an item.
std::vector<std::uint8_t> ChangePop();
// A short click for buttons.
std::vector<std::uint8_t> ButtonClick();

}  // namespace art::audio
