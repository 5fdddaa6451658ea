/*
 * Synthesises the game's sounds as sample buffers and returns each as the bytes of a complete WAV
 * file. Each public function allocates a float buffer of fixed length, fills it, and passes it to
 * Wav as the last step. The music is a sum of many Voice calls, so its level is scaled afterwards;
 * the two effects write each sample once with a gain that already stays below full scale. There is
 * no shared state and no randomness.
 */
#include "tools/assetgen/audio.h"

#include <algorithm>
#include <cmath>

namespace art::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<std::uint8_t> Wav(const std::vector<float>& samples) {
    std::vector<std::uint8_t> out;
    // Both lambdas emit the low byte first by shifting, as WAV requires, so the result does not
    // depend on the host's byte order.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte prefix: the 44-byte header less 8 gives 36, plus the
    // sample data.
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (float s : samples) {
        // The clamp comes before the conversion, because a sample beyond 1.0 would otherwise wrap
        // to the opposite sign in 16 bits.
        int v = int(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
        put16(std::uint16_t(std::int16_t(v)));
    }
    return out;
}

// Equal temperament: 12 steps double the frequency, so 69 gives 440 Hz and 57 gives 220 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A soft bell-like voice: sine with a little second and third harmonic, quick attack and
// exponential decay. Added into `buf` (wrapping at its end when `wrap`).
void Voice(std::vector<float>& buf, double start, double dur, double hz, double gain, double decay, bool wrap,
           double bright = 0.25) {
    int n0 = int(start * kRate);
    // The extra 0.6 s leaves room for the release after `dur`, which has faded to exp(-8.4), about
    // 0.0002, when the loop ends.
    int len = int((dur + 0.6) * kRate);
    for (int i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.012) * std::exp(-t * decay);
        if (t > dur) env *= std::exp(-(t - dur) * 14.0);
        double s = std::sin(2 * kPi * hz * t) + bright * std::sin(4 * kPi * hz * t) * std::exp(-t * 6) +
                   0.08 * std::sin(6 * kPi * hz * t);
        long idx = n0 + i;
        if (idx >= long(buf.size())) {
            if (!wrap) break;
            // With `wrap` the buffer must not be empty, since its size is the divisor here.
            idx %= long(buf.size());
        }
        buf[std::size_t(idx)] += float(s * env * gain);
    }
}

}  // namespace

std::vector<std::uint8_t> BackgroundMusic() {
    const double bpm = 120, beat = 60.0 / bpm;
    const int bars = 8;
    std::vector<float> buf(std::size_t(bars * 4 * beat * kRate), 0.f);
    // C major, I-vi-IV-V twice; melody in eighths and quarters (0 = rest).
    const int chords[8][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                              {60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int bass[8] = {48, 45, 41, 43, 48, 45, 41, 43};
    // Eighth notes per bar.
    const int melody[8][8] = {{76, 0, 79, 76, 74, 72, 74, 76},  {72, 0, 69, 72, 76, 0, 74, 0},
                              {72, 74, 77, 76, 74, 72, 69, 0},  {71, 72, 74, 0, 79, 0, 74, 0},
                              {76, 79, 81, 79, 76, 0, 72, 74},  {76, 0, 72, 69, 72, 0, 76, 0},
                              {77, 76, 74, 72, 69, 72, 74, 77}, {79, 0, 77, 74, 71, 74, 72, 0}};
    for (int bar = 0; bar < bars; ++bar) {
        double t0 = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            // Even beats play the listed bass note and odd beats the octave above: bar 0 goes 48,
            // 60, 48, 60.
            Voice(buf, t0 + b * beat, beat * 0.9, NoteHz(bass[bar] - (b % 2 ? 0 : 12) + 12), 0.16, 3.0, true, 0.1);
            // Soft off-beat chord.
            for (int k = 0; k < 3; ++k)
                Voice(buf, t0 + b * beat + beat * 0.5, beat * 0.4, NoteHz(chords[bar][k]), 0.045, 5.0, true, 0.05);
        }
        for (int e = 0; e < 8; ++e) {
            int note = melody[bar][e];
            if (note == 0) continue;
            // A rest after a note lengthens it to a full beat, so 76 followed by 0 lasts 0.5 s.
            // The last eighth never looks into the next bar.
            double len = (e + 1 < 8 && melody[bar][e + 1] == 0) ? beat : beat * 0.5;
            Voice(buf, t0 + e * beat * 0.5, len * 0.95, NoteHz(note), 0.2, 2.2, true, 0.35);
        }
    }
    float peak = 0;
    for (float s : buf) peak = std::max(peak, std::fabs(s));
    // Scales the loudest sample to 0.7; the floor avoids dividing by zero on a silent buffer.
    for (float& s : buf) s *= 0.7f / std::max(peak, 1e-3f);
    return Wav(buf);
}

std::vector<std::uint8_t> ChangePop() {
    const double dur = 0.16;
    std::vector<float> buf(std::size_t(dur * kRate));
    double phase = 0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        double t = double(i) / kRate;
        double hz = 520 + 900 * (t / dur);
        // The phase is summed step by step because the pitch moves. Using sin(2 * kPi * hz * t)
        // with this rising hz would sweep twice as far.
        phase += 2 * kPi * hz / kRate;
        double env = std::min(1.0, t / 0.004) * std::exp(-t * 28);
        buf[i] = float((std::sin(phase) + 0.2 * std::sin(2 * phase)) * env * 0.6);
    }
    return Wav(buf);
}

std::vector<std::uint8_t> ButtonClick() {
    const double dur = 0.05;
    std::vector<float> buf(std::size_t(dur * kRate));
    for (std::size_t i = 0; i < buf.size(); ++i) {
        double t = double(i) / kRate;
        // A 2 ms ramp avoids a jump at the first sample, and the decay reaches about 0.011 by 50
        // ms.
        double env = std::min(1.0, t / 0.002) * std::exp(-t * 90);
        buf[i] = float((std::sin(2 * kPi * 1800 * t) * 0.6 + std::sin(2 * kPi * 900 * t) * 0.4) * env * 0.55);
    }
    return Wav(buf);
}

}  // namespace art::audio
