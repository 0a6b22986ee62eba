/*
 * Checks generated tones, noise bursts and mixes by measuring their samples, with no stored
 * reference sound and without playing anything. Small helpers reduce a clip to one number: sign
 * changes stand for pitch, summed squares for loudness over a stretch, and jumps between
 * neighbours for hiss or rumble. The tone and noise tests compare these numbers with the requested
 * pitch, level and decay. The mix tests mostly use constant or very short clips, whose sums can be
 * worked out by hand.
 */
#include "engine/audio/Audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace engine;

namespace {

// Zero counts as positive, so touching zero from above is no change. The samples 0, 0.5, -0.5, 0
// give 2. A clip with fewer than two samples gives 0.
int signChanges(const AudioClip& clip) {
    int changes = 0;
    const auto s = clip.samples();
    for (std::size_t i = 1; i < s.size(); ++i) {
        if ((s[i - 1] < 0.f) != (s[i] < 0.f)) ++changes;
    }
    return changes;
}

float energy(const AudioClip& clip, float fromFraction, float toFraction) {
    const auto s = clip.samples();
    const auto from = static_cast<std::size_t>(fromFraction * static_cast<float>(s.size()));
    const auto to = static_cast<std::size_t>(toFraction * static_cast<float>(s.size()));
    float sum = 0.f;
    for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return sum;
}

// How much a signal jumps between neighbouring samples, relative to its size: high for hiss, low for rumble.
float roughness(const AudioClip& clip) {
    const auto s = clip.samples();
    double steps = 0.0, size = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        steps += std::abs(s[i] - s[i - 1]);
        size += std::abs(s[i]);
    }
    // The clip must hold some sound after its first sample, or the divisor is zero.
    return static_cast<float>(steps / size);
}

struct ToneCase {
    float frequency;
    float seconds;
    int sampleRate;
};
class ToneShape : public ::testing::TestWithParam<ToneCase> {};

}  // namespace

TEST_P(ToneShape, LengthPitchAndLevel) {
    const ToneCase c = GetParam();
    const AudioClip tone = makeTone(c.frequency, c.seconds, Envelope{}, 0.8f, c.sampleRate);
    EXPECT_EQ(tone.sampleRate(), c.sampleRate);
    EXPECT_EQ(tone.sampleCount(), static_cast<std::size_t>(std::lround(c.seconds * static_cast<float>(c.sampleRate))));
    EXPECT_NEAR(tone.seconds(), c.seconds, 1.f / static_cast<float>(c.sampleRate));
    // A sine crosses zero twice per cycle.
    EXPECT_NEAR(signChanges(tone), 2.f * c.frequency * c.seconds, 3.f);
    // The samples may fall slightly beside the crest of the sine, hence the tolerance.
    EXPECT_NEAR(tone.peak(), 0.8f, 0.01f);
    // The envelope starts and ends in silence, so the sound does not click.
    EXPECT_NEAR(tone.samples().front(), 0.f, 1e-6f);
    EXPECT_NEAR(tone.samples().back(), 0.f, 0.01f);
}

// The first row expects 2 x 440 x 0.5 = 440 sign changes. The last row has 5512.5 samples, which
// lround takes up to 5513.
INSTANTIATE_TEST_SUITE_P(Cases, ToneShape,
                         ::testing::Values(ToneCase{440.f, 0.5f, 48000}, ToneCase{880.f, 0.08f, 48000},
                                           ToneCase{261.63f, 1.f, 44100}, ToneCase{1200.f, 0.25f, 22050}));

TEST(Tone, DecayFadesItOutAndZeroLengthIsEmpty) {
    // The two tones differ only in the second envelope value, the decay, so any difference in how
    // they fade comes from it.
    const AudioClip ringing = makeTone(600.f, 0.4f, Envelope{0.002f, 0.f, 0.01f});
    const AudioClip knock = makeTone(600.f, 0.4f, Envelope{0.002f, 25.f, 0.01f});
    // Both stretches are a quarter of the clip long, and the later one stops at 0.95 to stay clear
    // of the fade at the end.
    EXPECT_NEAR(energy(ringing, 0.f, 0.25f), energy(ringing, 0.7f, 0.95f), energy(ringing, 0.f, 0.25f) * 0.05f);
    EXPECT_GT(energy(knock, 0.f, 0.25f), 100.f * energy(knock, 0.7f, 0.95f));
    // A length of zero or less is not an error but gives an empty clip.
    EXPECT_TRUE(makeTone(440.f, 0.f).empty());
    EXPECT_TRUE(makeTone(440.f, -1.f).empty());
}

TEST(NoiseBurst, NormalisedRepeatableDecayingAndFiltered) {
    const AudioClip hiss = makeNoiseBurst(0.2f, 20.f, 0.f, 7);
    EXPECT_EQ(hiss.sampleCount(), 9600u);
    // The peak is scaled to 1 whatever random values were drawn.
    EXPECT_NEAR(hiss.peak(), 1.f, 1e-6f);
    EXPECT_GT(energy(hiss, 0.f, 0.25f), 5.f * energy(hiss, 0.75f, 1.f));
    EXPECT_NEAR(hiss.samples().back(), 0.f, 0.01f);

    // The last argument is the seed: the same one must repeat the burst sample for sample, and
    // another must not.
    const AudioClip again = makeNoiseBurst(0.2f, 20.f, 0.f, 7);
    const AudioClip other = makeNoiseBurst(0.2f, 20.f, 0.f, 8);
    EXPECT_TRUE(std::equal(hiss.samples().begin(), hiss.samples().end(), again.samples().begin()));
    EXPECT_FALSE(std::equal(hiss.samples().begin(), hiss.samples().end(), other.samples().begin()));

    // The same seed as the hiss, so the filter at 400 is the only difference between the two. The
    // peak of 1 must hold after filtering as well.
    const AudioClip thud = makeNoiseBurst(0.2f, 20.f, 400.f, 7);
    EXPECT_NEAR(thud.peak(), 1.f, 1e-6f);
    EXPECT_LT(roughness(thud), 0.25f * roughness(hiss));
}

TEST(Mix, LayersAtAnOffsetWithGain) {
    const AudioClip base{std::vector<float>(200, 0.25f), 1000};
    const AudioClip layer{std::vector<float>(100, 0.5f), 1000};
    // At 1000 samples per second the offset of 0.15 s is sample 150, and the layer runs to 250,
    // past the end of the base. The overlap is 0.25 + 2 x 0.5 = 1.25, and after sample 199 only
    // the layer's 1.0 is left.
    const AudioClip mixed = mix(base, layer, 0.15f, 2.f);
    ASSERT_EQ(mixed.sampleCount(), 250u);
    EXPECT_EQ(mixed.sampleRate(), 1000);
    EXPECT_EQ(mixed.samples()[149], 0.25f);
    EXPECT_EQ(mixed.samples()[150], 1.25f);
    EXPECT_EQ(mixed.samples()[199], 1.25f);
    EXPECT_EQ(mixed.samples()[200], 1.f);
    EXPECT_EQ(mixed.samples()[249], 1.f);
    // Not limited: the device does that.
    EXPECT_EQ(mixed.peak(), 1.25f);
    // The inputs are untouched.
    EXPECT_EQ(base.samples()[150], 0.25f);
}

TEST(Mix, ResamplesALayerAtAnotherRate) {
    // An empty base still decides the rate of the result, so the layer's 100 samples become 200.
    const AudioClip base{{}, 1000};
    const AudioClip slow{std::vector<float>(100, 0.5f), 500};  // 0.2 s
    const AudioClip mixed = mix(base, slow);
    EXPECT_EQ(mixed.sampleCount(), 200u);
    // The constant must hold up to the last sample: interpolation may not blend in silence past
    // the layer's end.
    for (float s : mixed.samples()) ASSERT_EQ(s, 0.5f);

    const AudioClip ramp{{0.f, 1.f}, 500};
    const AudioClip doubled = mix(AudioClip{{}, 1000}, ramp);
    ASSERT_EQ(doubled.sampleCount(), 4u);
    EXPECT_EQ(doubled.samples()[1], 0.5f);  // halfway between the layer's first two samples
}

TEST(Mix, AJingleOfNotesLastsUntilItsLastNoteEnds) {
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    AudioClip jingle;
    for (int i = 0; i < 4; ++i) {
        // The notes start at 0, 0.12, 0.24 and 0.36 s, and the last ends at 0.56 s. At most two
        // sound at once, each at level 0.5, so the peak cannot pass 1.
        jingle = mix(jingle, makeTone(notes[i], 0.2f, Envelope{0.005f, 8.f, 0.05f}, 0.5f), 0.12f * i);
    }
    EXPECT_NEAR(jingle.seconds(), 0.56f, 1e-3f);
    EXPECT_GT(jingle.peak(), 0.4f);
    EXPECT_LE(jingle.peak(), 1.f);

    const AudioClip tock =
        mix(makeTone(900.f, 0.08f, {0.001f, 40.f, 0.02f}, 0.7f), makeNoiseBurst(0.03f, 90.f, 2500.f), 0.f, 0.3f);
    EXPECT_NEAR(tock.seconds(), 0.08f, 1e-3f);
    EXPECT_GT(tock.peak(), 0.5f);
    EXPECT_LE(tock.peak(), 1.f);
}

TEST(Clip, RefusesABadRateAndCopiesShareSamples) {
    EXPECT_THROW(AudioClip(std::vector<float>(10, 0.f), 0), std::invalid_argument);
    const AudioClip a{std::vector<float>(480, 0.1f)};
    const AudioClip copy = a;
    EXPECT_EQ(copy.identity(), a.identity());
    // Equal contents are not enough: the identity belongs to one set of samples, and a clip built
    // separately has its own.
    EXPECT_NE(AudioClip(std::vector<float>(480, 0.1f)).identity(), a.identity());
    EXPECT_FLOAT_EQ(a.seconds(), 0.01f);
    EXPECT_TRUE(AudioClip{}.empty());
}
