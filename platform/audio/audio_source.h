#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"

namespace eng {

// Plays an AudioClip: the looping background music (loop on) or one click (loop off).
// Each source plays one clip at a time on its own mixer channel; PlayOneShot adds overlapping
// plays that the source does not track. A clip decodes on its first play and stays decoded
// in the clip.
// - A source stops when it is hidden or destroyed. Destroying it after the sound is the
//   caller's (Engine::Destroy with a delay, as the click sounds do).
// - A missing clip or one that fails to decode logs one line and plays nothing.
// - Without an audio device every call is silent and isPlaying() is false.
class AudioSource final : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;  // 0..1; a change applies to the playing sound on the next frame
    bool mute = false;

    // Restarts `clip` from the beginning (stopping this source's previous play).
    void Play();
    void Stop();
    bool isPlaying() const;
    // Plays `oneShot` once over whatever plays, at volume x volumeScale; not stopped by Stop.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

    void Update() override;     // runs each frame: applies volume and mute changes
    void OnDisable() override;  // runs when hidden: stops the sound
    void OnDestroy() override;  // runs when destroyed: stops the sound

    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

private:
    int channel_ = -1;
    std::uint64_t token_ = 0;  // which play of channel_ is ours
    float appliedVolume_ = -1;
    bool warnedNoClip_ = false;
};

}  // namespace eng
