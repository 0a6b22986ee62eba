#include "SoundRecipes.hpp"

#include "engine/audio/Synth.hpp"

#include <algorithm>
#include <cmath>

namespace sounds {
namespace {

// The device's own rate for the effects, and half of it for the music, so that neither is resampled by
// an uneven ratio.
constexpr int kEffectsRate = 48000;
constexpr int kMusicRate = 24000;
constexpr double kTwoPi = 6.283185307179586;

// A buffer that notes are added into at their start times.
class Track {
public:
    Track(double seconds, int rate) : rate_(rate), samples_(static_cast<std::size_t>(std::lround(seconds * rate)), 0.f) {}

    // A note of `partials` (frequency ratios and levels), gliding from `from` to `to` Hz, with a linear
    // attack, an exponential decay and a linear release at its end.
    struct Partial {
        double ratio;
        double level;
        double decay;  // per second, on top of the note's own
    };
    void note(double start, double seconds, double from, double to, double amplitude, double attack, double decay,
              double release, const std::vector<Partial>& partials) {
        const auto first = static_cast<std::size_t>(std::lround(start * rate_));
        const auto count = static_cast<std::size_t>(std::lround(seconds * rate_));
        for (const Partial& p : partials) {
            double phase = 0.0;
            for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
                const double t = static_cast<double>(i) / rate_;
                const double progress = t / seconds;
                // The pitch glides on a log scale, as the ear hears it.
                const double frequency = from * std::pow(to / from, progress) * p.ratio;
                phase += frequency / rate_;
                phase -= std::floor(phase);
                double level = amplitude * p.level * std::exp(-(decay + p.decay) * t);
                if (attack > 0.0 && t < attack) level *= t / attack;
                const double left = seconds - t;
                if (release > 0.0 && left < release) level *= std::max(left, 0.0) / release;
                samples_[first + i] += static_cast<float>(level * std::sin(kTwoPi * phase));
            }
        }
    }
    // A clip (samples made elsewhere, at this rate) added at `start` times `gain`.
    void add(const engine::AudioClip& clip, double start, double gain) {
        const auto first = static_cast<std::size_t>(std::lround(start * rate_));
        const auto in = clip.samples();
        for (std::size_t i = 0; i < in.size() && first + i < samples_.size(); ++i)
            samples_[first + i] += static_cast<float>(gain) * in[i];
    }
    // The finished clip, scaled so that its loudest sample is `peak`.
    engine::AudioClip finish(double peak) const {
        std::vector<float> out = samples_;
        float loudest = 0.f;
        for (float s : out) loudest = std::max(loudest, std::abs(s));
        if (loudest > 0.f)
            for (float& s : out) s *= static_cast<float>(peak) / loudest;
        return engine::AudioClip{std::move(out), rate_};
    }
    int rate() const { return rate_; }

private:
    int rate_;
    std::vector<float> samples_;
};

const std::vector<Track::Partial> kSine{{1.0, 1.0, 0.0}};
// A soft mallet: the fundamental with a little octave and twelfth that fade first.
const std::vector<Track::Partial> kMallet{{1.0, 1.0, 0.0}, {2.0, 0.25, 6.0}, {3.0, 0.08, 12.0}};
// A small bell: inharmonic partials that ring on.
const std::vector<Track::Partial> kBell{{1.0, 1.0, 0.0}, {2.76, 0.45, 2.0}, {5.4, 0.22, 5.0}, {8.93, 0.1, 9.0}};

double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// The ball on the floor or on another ball: a round, low thud.
engine::AudioClip bounce() {
    Track t(0.16, kEffectsRate);
    t.note(0.0, 0.16, 190.0, 120.0, 1.0, 0.002, 28.0, 0.02, kSine);
    t.add(engine::makeNoiseBurst(0.05f, 70.f, 900.f, 11, kEffectsRate), 0.0, 0.35);
    return t.finish(0.9);
}

// The ball on a wooden chair: a dry, hollow knock.
engine::AudioClip knock() {
    Track t(0.14, kEffectsRate);
    t.note(0.0, 0.14, 660.0, 600.0, 1.0, 0.001, 38.0, 0.02, {{1.0, 1.0, 0.0}, {1.58, 0.5, 14.0}, {2.3, 0.2, 30.0}});
    t.add(engine::makeNoiseBurst(0.025f, 140.f, 3200.f, 23, kEffectsRate), 0.0, 0.45);
    return t.finish(0.9);
}

// A bowling pin knocked over: a bright, hollow clack.
engine::AudioClip pin() {
    Track t(0.2, kEffectsRate);
    t.note(0.0, 0.2, 1180.0, 1120.0, 1.0, 0.0008, 24.0, 0.03, {{1.0, 1.0, 0.0}, {1.63, 0.6, 8.0}, {2.71, 0.3, 16.0}});
    t.add(engine::makeNoiseBurst(0.02f, 160.f, 5000.f, 53, kEffectsRate), 0.0, 0.4);
    return t.finish(0.85);
}

// The ball on a hoop's board or rim: a short metallic clang.
engine::AudioClip clang() {
    Track t(0.5, kEffectsRate);
    t.note(0.0, 0.5, 415.0, 410.0, 1.0, 0.001, 7.0, 0.08, {{1.0, 0.8, 0.0}, {2.41, 0.6, 3.0}, {3.87, 0.35, 6.0}, {5.9, 0.2, 10.0}});
    t.add(engine::makeNoiseBurst(0.02f, 150.f, 6000.f, 37, kEffectsRate), 0.0, 0.3);
    return t.finish(0.85);
}

// The ball leaving the hand: a quick whoosh of air, noise through a steep low-pass whose corner rises
// and falls with the swell.
engine::AudioClip throwWhoosh() {
    constexpr double kSeconds = 0.3;
    const engine::AudioClip air = engine::makeNoiseBurst(static_cast<float>(kSeconds), 0.f, 0.f, 5, kEffectsRate);
    std::vector<float> shaped(air.samples().begin(), air.samples().end());
    double stage[4] = {0.0, 0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < shaped.size(); ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(shaped.size());
        const double swell = std::sin(3.14159265 * std::pow(x, 0.55));
        const double corner = 300.0 + 900.0 * swell;
        const double smoothing = 1.0 - std::exp(-kTwoPi * corner / kEffectsRate);
        double v = shaped[i];
        for (double& s : stage) v = s += smoothing * (v - s);  // four poles: 24 dB an octave
        shaped[i] = static_cast<float>(v * swell);
    }
    Track t(kSeconds, kEffectsRate);
    t.add(engine::AudioClip{std::move(shaped), kEffectsRate}, 0.0, 1.0);
    return t.finish(0.7);
}

// A hop along a chain: a springy pop whose note climbs the scale with every hop of the same throw.
engine::AudioClip hop(int step) {
    static const int kScale[] = {72, 74, 76, 79, 81, 84};  // a major pentatonic from C5
    const double f = midi(kScale[step - 1]);
    Track t(0.2, kEffectsRate);
    t.note(0.0, 0.2, f * 0.75, f, 1.0, 0.003, 14.0, 0.04, kMallet);
    return t.finish(0.85);
}
engine::AudioClip hop1() { return hop(1); }
engine::AudioClip hop2() { return hop(2); }
engine::AudioClip hop3() { return hop(3); }
engine::AudioClip hop4() { return hop(4); }
engine::AudioClip hop5() { return hop(5); }
engine::AudioClip hop6() { return hop(6); }

// A ball caught by a boost: a bright upward zip.
engine::AudioClip boost() {
    Track t(0.36, kEffectsRate);
    t.note(0.0, 0.36, 320.0, 1250.0, 1.0, 0.01, 3.0, 0.1, {{1.0, 1.0, 0.0}, {2.0, 0.35, 2.0}, {3.0, 0.12, 4.0}});
    return t.finish(0.75);
}

// A ball through a hoop: two bright bell notes.
engine::AudioClip hoopPass() {
    Track t(0.75, kEffectsRate);
    t.note(0.0, 0.55, midi(88), midi(88), 0.8, 0.002, 5.0, 0.1, kBell);
    t.note(0.09, 0.66, midi(95), midi(95), 0.7, 0.002, 4.5, 0.12, kBell);
    return t.finish(0.85);
}

// A ball falling out of the level: a soft, falling "whomp".
engine::AudioClip ballLost() {
    Track t(0.45, kEffectsRate);
    t.note(0.0, 0.45, 420.0, 140.0, 1.0, 0.01, 4.0, 0.12, {{1.0, 1.0, 0.0}, {2.0, 0.3, 4.0}});
    return t.finish(0.75);
}

// The level won: a rising arpeggio that lands on a ringing chord.
engine::AudioClip win() {
    Track t(1.8, kEffectsRate);
    const int arpeggio[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) t.note(0.11 * i, 0.5, midi(arpeggio[i]), midi(arpeggio[i]), 0.7, 0.003, 5.0, 0.1, kMallet);
    for (int note : {84, 88, 91, 96}) t.note(0.48, 1.3, midi(note), midi(note), 0.45, 0.004, 2.4, 0.3, kBell);
    return t.finish(0.9);
}

// A button: a short, light tick.
engine::AudioClip click() {
    Track t(0.045, kEffectsRate);
    t.note(0.0, 0.045, 2100.0, 1700.0, 1.0, 0.0005, 90.0, 0.01, kSine);
    t.add(engine::makeNoiseBurst(0.012f, 300.f, 7000.f, 41, kEffectsRate), 0.0, 0.25);
    return t.finish(0.7);
}

// The music: eight seconds that repeat, four bars of soft chords (C, A minor, F, G) under a slow
// mallet melody. Every note ends inside the loop, so the repeat has no seam.
engine::AudioClip music() {
    constexpr double kBar = 2.0;
    Track t(4 * kBar, kMusicRate);
    const int chords[4][3] = {{48, 55, 64}, {45, 52, 60}, {41, 48, 57}, {43, 50, 59}};
    const int melody[4][4] = {{76, 79, 81, 79}, {76, 72, 74, 76}, {72, 74, 77, 76}, {74, 71, 74, 79}};
    for (int bar = 0; bar < 4; ++bar) {
        const double start = bar * kBar;
        for (int note : chords[bar]) t.note(start, kBar, midi(note), midi(note), 0.22, 0.35, 0.2, 0.45, {{1.0, 1.0, 0.0}, {2.0, 0.18, 0.5}});
        t.note(start, 0.9, midi(chords[bar][0] - 12), midi(chords[bar][0] - 12), 0.3, 0.02, 2.5, 0.2, kSine);
        for (int beat = 0; beat < 4; ++beat) {
            const double at = start + beat * kBar / 4.0;
            t.note(at, 0.48, midi(melody[bar][beat]), midi(melody[bar][beat]), 0.16, 0.005, 6.0, 0.08, kMallet);
        }
    }
    return t.finish(0.6);
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        {"Bounce", "the ball hitting the floor or another ball", bounce},
        {"Knock", "the ball hitting a wooden chair", knock},
        {"Clang", "the ball hitting a hoop's board or rim", clang},
        {"Pin", "a bowling pin knocked over", pin},
        {"Throw", "a ball leaving the hand", throwWhoosh},
        {"Hop1", "the first hop of a chain", hop1},
        {"Hop2", "the second hop of a chain", hop2},
        {"Hop3", "the third hop of a chain", hop3},
        {"Hop4", "the fourth hop of a chain", hop4},
        {"Hop5", "the fifth hop of a chain", hop5},
        {"Hop6", "the sixth and later hops of a chain", hop6},
        {"Boost", "a ball caught by a boost", boost},
        {"HoopPass", "a ball passing through a hoop", hoopPass},
        {"BallLost", "a ball falling out of the level", ballLost},
        {"Win", "the level won", win},
        {"Click", "a button pressed", click},
        {"Music", "the music loop", music},
    };
    return all;
}

std::vector<std::uint8_t> encodeWav(const engine::AudioClip& clip) {
    const auto samples = clip.samples();
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    for (char c : std::string("RIFF")) out.push_back(static_cast<std::uint8_t>(c));
    put32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
    put32(out, 16);                                             // the format chunk's size
    put16(out, 1);                                              // PCM
    put16(out, 1);                                              // mono
    put32(out, static_cast<std::uint32_t>(clip.sampleRate()));  // frames per second
    put32(out, static_cast<std::uint32_t>(clip.sampleRate()) * 2);
    put16(out, 2);   // bytes per frame
    put16(out, 16);  // bits per sample
    for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
    put32(out, dataBytes);
    for (float s : samples) {
        const long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

}  // namespace sounds
