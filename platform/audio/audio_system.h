#pragma once

namespace eng {

// The audio device for AudioSource components (SDL2_mixer underneath).
// - Init opens the default device; without one (no sound card, SDL_AUDIODRIVER=dummy that
//   fails, a server) it logs one line and every source stays silent: Play does nothing and
//   isPlaying() is false. Sources call Init themselves on first play, so calling it is only
//   needed to choose the moment.
// - Shutdown stops every source and closes the device; decoded clips decode again on their
//   next play. Main thread only.
class AudioSystem {
public:
    static bool Init();
    static void Shutdown();
    static bool Available();  // the device is open
    // Changes with each successful Init, so decoded clips from an earlier device are redone.
    static int Generation();

    AudioSystem() = delete;
};

}  // namespace eng
