/*
 * Drives one tracked mixer play per source through a channel and token pair. Play stores the pair,
 * and Stop, Update and isPlaying hand it back so the mixer can tell whether the channel is still
 * this source's.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/mixer.h"
#include "platform/engine/log.h"

namespace eng {

AudioSource::~AudioSource() { mixer::Halt(channel_, token_); }

void AudioSource::Play() {
    Stop();
    if (!clip) {
        if (!warnedNoClip_) {
            warnedNoClip_ = true;
            LogWarning("AudioSource: no clip to play on " + gameObject().Path());
        }
        return;
    }
    const float v = mute ? 0.0f : volume;
    channel_ = mixer::Play(*clip, loop, v, token_);
    appliedVolume_ = v;
}

void AudioSource::Stop() {
    mixer::Halt(channel_, token_);
    channel_ = -1;
}

bool AudioSource::isPlaying() const { return mixer::Playing(channel_, token_); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        LogWarning("AudioSource: PlayOneShot without a clip on " + gameObject().Path());
        return;
    }
    // The token is dropped, so later volume or mute changes do not reach this sound.
    std::uint64_t token = 0;
    mixer::Play(*oneShot, false, (mute ? 0.0f : volume) * volumeScale, token);
}

void AudioSource::Update() {
    const float v = mute ? 0.0f : volume;
    // Comparing with the last applied value spares a mixer call on unchanged frames.
    if (v != appliedVolume_ && channel_ >= 0) {
        mixer::SetVolume(channel_, token_, v);
        appliedVolume_ = v;
    }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace eng
