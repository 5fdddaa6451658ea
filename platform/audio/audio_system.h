#pragma once

namespace eng {

// The audio device for AudioSource components (SDL2_mixer underneath).
// - Init opens the default device; without one (no sound card, SDL_AUDIODRIVER=dummy that
//   fails, a server) it logs one line and every source stays silent: Play does nothing and
//   isPlaying() is false. Sources call Init themselves on first play, so calling it is only
//   needed to choose the moment.
// - OpenInBackground does Init's work on a thread of its own: opening can take a tenth of a
//   second (SDL asks the sound servers in turn), too long for a frame. Every other call here,
//   and every source that plays or has played, first waits for that thread, so what follows
//   is as after Init; Init's one line on failure is logged then. True when the device is open
//   or opening (a second call does nothing); false, doing nothing, when an open has failed
//   since the last Shutdown. While the thread runs no other SDL subsystem may be initialised
//   or quit (SDL does not lock its counts): call it once the renderer is up.
// - Shutdown waits for that thread, stops every source and closes the device; decoded clips
//   decode again on their next play. Main thread only.
class AudioSystem {
public:
    static bool Init();
    static bool OpenInBackground();
    static void Shutdown();
    static bool Available();  // the device is open
    // Changes with each successful Init, so decoded clips from an earlier device are redone.
    static int Generation();

    AudioSystem() = delete;
};

}  // namespace eng
