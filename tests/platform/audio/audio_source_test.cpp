/*
 * Plays generated tones through AudioSource and follows how AudioSystem opens its device: on
 * demand, through Init, or on a background thread. SDL takes its driver from an environment
 * variable, so tests choose between a working and a failing device by setting it before the device
 * opens. The fixture shuts the system down after each test, so the next one starts without a
 * device. Log lines are counted because a failure has to be reported once, however many sounds are
 * asked for.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "tests/support/log_capture.h"

namespace eng {
namespace {

// A mono 16-bit WAV of `seconds` of a quiet tone.
std::shared_ptr<AudioClip> ToneClip(const std::string& name, float seconds) {
    const int rate = 22050;
    // At 22050 samples a second, 2 s make 44100 samples, and at two bytes each 88200 bytes of
    // data.
    const int samples = static_cast<int>(rate * seconds);
    std::vector<std::uint8_t> b;
    // WAV numbers are little-endian, so the bytes are pushed lowest first whatever the host's
    // order: 22050, or 0x5622, becomes 22 56 00 00.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(t[i])); };
    // The RIFF size leaves out its own first 8 bytes, so of the 44 header bytes 36 are counted,
    // plus the data.
    tag("RIFF"); u32(36 + samples * 2); tag("WAVE");
    // A 16-byte format block: PCM, one channel, the sample rate, bytes per second, 2 bytes per
    // frame, 16 bits per sample.
    tag("fmt "); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    tag("data"); u32(samples * 2);
    // The value goes through int16 first because converting a negative double straight to an
    // unsigned type is undefined; -1000 becomes 0xFC18. A step of 0.1 radian per sample gives
    // about 351 Hz.
    for (int i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(1000 * std::sin(i * 0.1))));
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->path = "Music/" + name;
    clip->bytes = std::move(b);
    return clip;
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Tests never make noise: the dummy driver plays into nothing at real-time pace.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    // Runs before engine_ is destroyed, so the sources still exist while the audio system shuts
    // down.
    void TearDown() override { AudioSystem::Shutdown(); }
    int Logged(const std::string& part) const { return log_.Count(part); }
    AudioSource* Source(const std::string& name) { return engine_.CreateObject(name)->AddComponent<AudioSource>(); }

    // Declared before engine_ and therefore destroyed after it, so lines logged while the engine
    // goes down are still captured.
    testsupport::LogCapture log_;
    Engine engine_;
};

TEST_F(AudioSourceTest, PlaysStopsAndKeepsSourcesApart) {
    // The dummy driver keeps real time, so clips of two seconds do not run out by themselves while
    // the checks are made.
    const auto bgm = ToneClip("BGM(1)", 2.0f);
    const auto btn = ToneClip("btn", 2.0f);
    AudioSource* music = Source("GameManager");
    music->clip = bgm;
    music->loop = true;
    music->Play();
    // Init is not called in this test: the device has been opened on demand by the time Play
    // returns.
    ASSERT_TRUE(AudioSystem::Available());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NE(bgm->decoded, nullptr);

    // More one-shot sources than the mixer starts with: every one gets a channel.
    std::vector<AudioSource*> clicks;
    for (int i = 0; i < 40; ++i) {
        clicks.push_back(Source("click" + std::to_string(i)));
        clicks.back()->clip = btn;
        clicks.back()->Play();
    }
    for (AudioSource* c : clicks) EXPECT_TRUE(c->isPlaying());
    clicks[0]->Stop();
    EXPECT_FALSE(clicks[0]->isPlaying());
    EXPECT_TRUE(clicks[1]->isPlaying());
    EXPECT_TRUE(music->isPlaying());

    music->volume = 0.3f;
    music->PlayOneShot(btn, 0.5f);
    engine_.Step(0.016f);  // Update applies the volume
    EXPECT_TRUE(music->isPlaying());

    // Hidden or destroyed sources fall silent.
    music->gameObject().SetActive(false);
    EXPECT_FALSE(music->isPlaying());
    // The object is gone after the step, so clicks[1] must not be used from here on; its neighbour
    // is asked instead.
    engine_.Destroy(&clicks[1]->gameObject());
    engine_.Step(0.016f);
    EXPECT_TRUE(clicks[2]->isPlaying());
    EXPECT_EQ(Logged("AudioSource"), 0);
}

TEST_F(AudioSourceTest, MissingOrBrokenClipsLogOnce) {
    AudioSource* empty = Source("NoClip");
    empty->Play();
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_EQ(Logged("AudioSource: no clip to play on NoClip"), 1);

    auto broken = std::make_shared<AudioClip>();
    broken->name = "change";
    broken->bytes = {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'};
    AudioSource* a = Source("A");
    AudioSource* b = Source("B");
    // One clip shared by two sources: the decoding failure is reported once for the clip, not once
    // for each source that tries it.
    a->clip = b->clip = broken;
    a->Play();
    b->Play();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(Logged("cannot decode clip change"), 1);
}

TEST_F(AudioSourceTest, NoDeviceIsSilentWithOneLine) {
    AudioSystem::Shutdown();
    // Copied into a string because setenv may invalidate the pointer getenv returned. The suite's
    // set-up has set the variable, so it is not null here.
    const std::string keep = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(AudioSystem::Init());
    AudioSource* music = Source("Music");
    music->clip = ToneClip("BGM(1)", 0.5f);
    music->loop = true;
    for (int i = 0; i < 3; ++i) music->Play();
    music->PlayOneShot(music->clip);
    EXPECT_FALSE(music->isPlaying());
    engine_.Step(0.016f);
    EXPECT_EQ(Logged("AudioSystem: no audio device"), 1);
    // Init's line is the only one: three Plays, a one-shot and an engine step on the missing
    // device add nothing.
    EXPECT_EQ(static_cast<int>(log_.Lines().size()), 1);
    // The environment belongs to the whole process, so the driver is put back for the tests that
    // follow.
    setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
}

// Opening on a thread of its own ends as Init would: the same device, or the same one line.
TEST_F(AudioSourceTest, OpensInTheBackgroundAsInitWould) {
    struct Case {
        const char* driver;
        bool opens;
    };
    const std::string keep = std::getenv("SDL_AUDIODRIVER");
    for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        SCOPED_TRACE(c.driver);
        // Shutdown forgets the previous round's device or failure, and clearing the log makes the
        // line counts below belong to this driver alone.
        AudioSystem::Shutdown();
        log_.Clear();
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        // Taken before opening, since the number rises by one for a device that opens and stays
        // put for one that fails: from 4 the dummy driver leads to 5, and asking again keeps 5.
        const int generation = AudioSystem::Generation();
        ASSERT_TRUE(AudioSystem::OpenInBackground());
        EXPECT_TRUE(AudioSystem::OpenInBackground());  // already opening: no second device
        EXPECT_EQ(AudioSystem::Available(), c.opens);  // waits for the outcome
        AudioSource* music = Source(std::string("Music-") + c.driver);
        music->clip = ToneClip("BGM(1)", 2.0f);
        music->loop = true;
        music->Play();
        EXPECT_EQ(music->isPlaying(), c.opens);
        EXPECT_EQ(AudioSystem::Generation(), generation + (c.opens ? 1 : 0));
        // Open or failed, asking again changes nothing until Shutdown.
        EXPECT_EQ(AudioSystem::OpenInBackground(), c.opens);
        music->Play();
        EXPECT_EQ(music->isPlaying(), c.opens);
        EXPECT_EQ(AudioSystem::Generation(), generation + (c.opens ? 1 : 0));
        EXPECT_EQ(Logged("AudioSystem: no audio device, sounds are silent ("), c.opens ? 0 : 1);
        EXPECT_EQ(static_cast<int>(log_.Lines().size()), c.opens ? 0 : 1) << log_.All();
    }
    setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
}

TEST_F(AudioSourceTest, ShutdownWhileOpeningIsSafe) {
    for (int i = 0; i < 3; ++i) {
        // Nothing waits between the two calls, so Shutdown may meet the thread while it is still
        // opening. Each round must end without a device and leave the system able to open again.
        ASSERT_TRUE(AudioSystem::OpenInBackground());
        AudioSystem::Shutdown();
        EXPECT_FALSE(AudioSystem::Available());
    }
    ASSERT_TRUE(AudioSystem::OpenInBackground());
    AudioSource* music = Source("Music");
    music->clip = ToneClip("BGM(1)", 2.0f);
    // Play directly follows the background opening, so it has to wait for the device instead of
    // treating it as missing.
    music->Play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(Logged("AudioSystem"), 0);
}

}  // namespace
}  // namespace eng
