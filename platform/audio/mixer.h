#pragma once

#include <cstdint>

#include "platform/engine/resources.h"

// Internal to platform/audio: the mixer channels behind AudioSource. A play is identified by
// its channel and a token, so a source never stops or reads a channel reused by another play.
namespace eng::mixer {

// Starts `clip` (decoding it first if needed); -1 when silent or the clip cannot play.
int Play(AudioClip& clip, bool loop, float volume, std::uint64_t& token);
bool Playing(int channel, std::uint64_t token);
void Halt(int channel, std::uint64_t token);
void SetVolume(int channel, std::uint64_t token, float volume);

}  // namespace eng::mixer
