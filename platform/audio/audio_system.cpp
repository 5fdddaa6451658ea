#include "platform/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/engine/log.h"

namespace eng {
namespace {

struct State {
    bool open = false;
    bool triedAndFailed = false;  // logged once; later plays stay silent without retrying
    int generation = 0;
    std::uint64_t nextToken = 1;
    std::vector<std::uint64_t> channelTokens;
    // OpenInBackground's thread: until it is joined it alone touches the fields above and the mixer.
    // An SDL thread, as SDL frees its per-thread error text only for its own threads.
    SDL_Thread* opener = nullptr;
    std::string openerFailure;  // its log line, logged on the main thread once joined
};

// Never destroyed: clips may be freed during exit after this file's statics are gone, and an
// opener still running at exit writes here.
State& S() {
    static State* s = new State;
    return *s;
}

void JoinOpener(State& s) {
    if (!s.opener) return;
    SDL_WaitThread(s.opener, nullptr);
    s.opener = nullptr;
}

// The state once any background open has finished; every reader comes through here.
State& Settled() {
    State& s = S();
    JoinOpener(s);
    if (!s.openerFailure.empty()) Log(std::exchange(s.openerFailure, {}));
    return s;
}

std::string NoDeviceLine(const char* why) {
    return std::string("AudioSystem: no audio device, sounds are silent (") + why + ")";
}

// Opens the device into `s`; on failure returns the line to log, with SDL's audio closed again.
std::string OpenDevice(State& s) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        s.triedAndFailed = true;
        return NoDeviceLine(SDL_GetError());
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        s.triedAndFailed = true;
        std::string line = NoDeviceLine(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return line;
    }
    Mix_Init(MIX_INIT_OGG);
    s.open = true;
    ++s.generation;
    const int channels = Mix_AllocateChannels(32);
    s.channelTokens.assign(static_cast<std::size_t>(std::max(0, channels)), 0);
    return {};
}

// What AudioClip::decoded holds.
struct Decoded {
    Mix_Chunk* chunk = nullptr;  // nullptr: decoding failed (logged once)
    int generation = 0;
};

void FreeDecoded(void* p) {
    auto* d = static_cast<Decoded*>(p);
    if (d->chunk) {
        JoinOpener(S());  // the mixer's channel list may be being rebuilt
        Mix_FreeChunk(d->chunk);
    }
    delete d;
}

int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

Mix_Chunk* Decode(AudioClip& clip) {
    State& s = Settled();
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
    State& s = Settled();
    if (s.open) return true;
    if (s.triedAndFailed) return false;
    if (std::string failure = OpenDevice(s); !failure.empty()) Log(failure);
    return s.open;
}

bool AudioSystem::OpenInBackground() {
    State& s = S();
    if (s.opener || s.open) return true;
    if (s.triedAndFailed) return false;
    auto run = [](void* state) {
        auto& opening = *static_cast<State*>(state);
        opening.openerFailure = OpenDevice(opening);
        return 0;
    };
    s.opener = SDL_CreateThread(run, "audio-open", &s);
    if (!s.opener) return Init();  // no thread to be had: open here, as before
    return true;
}

void AudioSystem::Shutdown() {
    State& s = Settled();
    s.triedAndFailed = false;
    if (!s.open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    s.channelTokens.clear();
}

bool AudioSystem::Available() { return Settled().open; }

int AudioSystem::Generation() { return Settled().generation; }

namespace mixer {

int Play(AudioClip& clip, bool loop, float volume, std::uint64_t& token) {
    if (!AudioSystem::Init()) return -1;
    Mix_Chunk* chunk = Decode(clip);
    if (!chunk) return -1;
    State& s = Settled();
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
    // A source that never played has nothing to ask: hiding one must not wait for the device.
    if (channel < 0) return false;
    const State& s = Settled();
    if (!s.open || static_cast<std::size_t>(channel) >= s.channelTokens.size()) return false;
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
