/*
 * Opens the SDL_mixer device on the first play, decodes clips on demand and hands out channels.
 * One shared State ties this together: each play stamps its channel with a fresh token, and the
 * later calls act only while that token still matches. A generation number, raised at each
 * opening, marks which decoded clips belong to the current device.
 */
#include "platform/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/engine/log.h"

namespace eng {
namespace {

struct State {
    bool open = false;
    bool triedAndFailed = false;  // logged once; later plays stay silent without retrying
    int generation = 0;
    // Starts at 1 because 0 fills the table for channels that have had no play.
    std::uint64_t nextToken = 1;
    std::vector<std::uint64_t> channelTokens;
};

State& S() {
    static State s;
    return s;
}

// What AudioClip::decoded holds.
struct Decoded {
    Mix_Chunk* chunk = nullptr;  // nullptr: decoding failed (logged once)
    int generation = 0;
};

void FreeDecoded(void* p) {
    auto* d = static_cast<Decoded*>(p);
    if (d->chunk) Mix_FreeChunk(d->chunk);
    delete d;
}

int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

Mix_Chunk* Decode(AudioClip& clip) {
    State& s = S();
    // Mix_LoadWAV_RW converts samples to the open device's format, so a chunk from an earlier
    // generation is decoded again. A cached nullptr is returned as well, which keeps a bad clip
    // from being retried and logged on each play.
    if (auto* d = static_cast<Decoded*>(clip.decoded.get()); d && d->generation == s.generation) return d->chunk;
    Mix_Chunk* chunk = nullptr;
    if (clip.bytes.empty()) {
        LogWarning("AudioSource: clip " + clip.name + " (" + clip.path + ") has no data");
    } else {
        SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes.data(), static_cast<int>(clip.bytes.size()));
        // Closed here: the mixer does not free the stream on every failure path.
        chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) LogWarning("AudioSource: cannot decode clip " + clip.name + " (" + clip.path + "): " + Mix_GetError());
    }
    clip.decoded = std::shared_ptr<void>(new Decoded{chunk, s.generation}, &FreeDecoded);
    return chunk;
}

}  // namespace

bool AudioSystem::Init() {
    State& s = S();
    if (s.open) return true;
    if (s.triedAndFailed) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        s.triedAndFailed = true;
        Log(std::string("AudioSystem: no audio device, sounds are silent (") + SDL_GetError() + ")");
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        s.triedAndFailed = true;
        Log(std::string("AudioSystem: no audio device, sounds are silent (") + Mix_GetError() + ")");
        // Balances the SDL_InitSubSystem above, since SDL counts references per subsystem.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    s.open = true;
    ++s.generation;
    const int channels = Mix_AllocateChannels(32);
    s.channelTokens.assign(static_cast<std::size_t>(std::max(0, channels)), 0);
    return true;
}

void AudioSystem::Shutdown() {
    State& s = S();
    // Cleared even when nothing is open, so that Init may try the device again after a failure.
    s.triedAndFailed = false;
    if (!s.open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    // nextToken is not reset, so a token kept by a source from before the shutdown cannot match a
    // play made after reopening.
    s.channelTokens.clear();
}

bool AudioSystem::Available() { return S().open; }

int AudioSystem::Generation() { return S().generation; }

namespace mixer {

int Play(AudioClip& clip, bool loop, float volume, std::uint64_t& token) {
    if (!AudioSystem::Init()) return -1;
    Mix_Chunk* chunk = Decode(clip);
    if (!chunk) return -1;
    State& s = S();
    // Channel -1 asks for the first free one; a loop count of -1 repeats forever and 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: grow the pool rather than drop the sound.
        const int grown = Mix_AllocateChannels(static_cast<int>(s.channelTokens.size()) * 2);
        s.channelTokens.resize(static_cast<std::size_t>(std::max(0, grown)), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        LogWarning(std::string("AudioSource: cannot play clip ") + clip.name + ": " + Mix_GetError());
        return -1;
    }
    if (static_cast<std::size_t>(channel) >= s.channelTokens.size()) s.channelTokens.resize(static_cast<std::size_t>(channel) + 1, 0);
    token = s.nextToken++;
    s.channelTokens[static_cast<std::size_t>(channel)] = token;
    Mix_Volume(channel, ToMixVolume(volume));
    return channel;
}

bool Playing(int channel, std::uint64_t token) {
    const State& s = S();
    if (!s.open || channel < 0 || static_cast<std::size_t>(channel) >= s.channelTokens.size()) return false;
    // Channels are reused: if a play with token 7 ends on channel 3 and the next one there gets
    // token 8, a Halt(3, 7) from the first owner leaves the new sound alone.
    return s.channelTokens[static_cast<std::size_t>(channel)] == token && Mix_Playing(channel) != 0;
}

void Halt(int channel, std::uint64_t token) {
    if (Playing(channel, token)) Mix_HaltChannel(channel);
}

void SetVolume(int channel, std::uint64_t token, float volume) {
    if (Playing(channel, token)) Mix_Volume(channel, ToMixVolume(volume));
}

}  // namespace mixer
}  // namespace eng
