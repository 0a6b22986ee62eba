// Audio sources: one-shots from a scene object go to the audio output at the source's volume.
#include "engine/audio/Audio.hpp"
#include "engine/platform/Assets.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <random>

using namespace engine;

namespace {

// Gives each test an emptied scene, reset counters and one AudioSource on an object named
// "Speaker". The scene list, the audio output, the log and the trace sink are shared by the whole
// program, so whatever a test changes there has to be put back in TearDown, or it would leak into
// the next test.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        scenes().reset();
        registerAudioTypes();
        // The tests compare with absolute counts, such as exactly one one-shot, so plays from an
        // earlier test must not be carried over.
        audio().resetCounts();
        source = &scenes().createObject("Speaker").addComponent<AudioSource>();
    }
    void TearDown() override {
        // From here on source dangles, because the object it belongs to goes with the scene.
        scenes().reset();
        audio().setBusMuted(AudioBus::Effects, false);
        audio().setBusMuted(AudioBus::Music, false);
        // The trace test installs a sink that captures a local vector by reference; left in place,
        // it would write to a dead vector.
        setTraceSink(nullptr);
        setLogToStderr(true);
    }

    const AudioClip clip{std::vector<float>(480, 0.5f)};
    // Not owned: the component belongs to the scene object made in SetUp.
    AudioSource* source = nullptr;
};

// One row is the source's own volume, the scale passed to the call, and their product: 0.5 with a
// scale of 0.8 plays at 0.4.
struct VolumeCase {
    float sourceVolume;
    float volumeScale;
    float played;  // what reaches the output (which clamps to 0..1 itself)
};

// WithParamInterface adds only GetParam(). TestWithParam would bring in a second ::testing::Test
// base next to the one AudioSourceTest already has.
class AudioSourceVolume : public AudioSourceTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioSourceVolume, PlaysAtTheSourcesVolumeTimesTheScale) {
    source->volume = GetParam().sourceVolume;
    source->playOneShot(clip, GetParam().volumeScale);
    EXPECT_EQ(audio().oneShotsPlayed(), GetParam().played > 0.f ? 1 : 0) << "nothing to hear at volume 0";
    EXPECT_FLOAT_EQ(audio().lastOneShotVolume(), GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioSourceVolume,
                         ::testing::Values(VolumeCase{1.f, 1.f, 1.f}, VolumeCase{0.5f, 0.8f, 0.4f},
                                           VolumeCase{1.f, 0.f, 0.f}, VolumeCase{0.25f, 1.f, 0.25f}));

// The causes of silence are tried one at a time, each undone before the next, so a sound that
// slips through points to a single cause. The count is read once after all of them and must still
// be 0.
TEST_F(AudioSourceTest, SilentWhenMutedOffOrWithoutAClip) {
    source->play();  // no clip of its own
    source->mute = true;
    source->playOneShot(clip);
    source->mute = false;
    source->setEnabled(false);
    source->playOneShot(clip);
    source->setEnabled(true);
    source->object().setActive(false);
    source->playOneShot(clip);
    EXPECT_EQ(audio().oneShotsPlayed(), 0);

    // With everything switched back on and a clip assigned, the same source is heard, which shows
    // that the silence above came from the switches and not from a dead source.
    source->object().setActive(true);
    source->clip = clip;
    source->play();
    EXPECT_EQ(audio().oneShotsPlayed(), 1);
}

TEST_F(AudioSourceTest, AMutedBusPlaysNothingAndTheOtherBusPlaysOn) {
    audio().setBusMuted(AudioBus::Effects, true);
    EXPECT_FALSE(source->playOneShot(clip));
    EXPECT_EQ(audio().oneShotsPlayed(), 0);
    // The bus is looked up when a sound is played, so moving the same source to Music is enough
    // for its next one-shot to be heard while Effects stays muted.
    source->bus = AudioBus::Music;
    EXPECT_TRUE(source->playOneShot(clip));
    EXPECT_EQ(audio().oneShotsPlayed(), 1);
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStoppedOrSwitchedOff) {
    source->clip = clip;
    source->loop = true;
    source->bus = AudioBus::Music;
    source->play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio().loopsPlaying(), 1);
    EXPECT_EQ(audio().oneShotsPlayed(), 0) << "a loop is not a one-shot";
    source->play();  // from the start again, still one loop
    EXPECT_EQ(audio().loopsPlaying(), 1);
    source->stop();
    EXPECT_FALSE(source->isPlaying());

    // Started again so that the loop is ended by the object being switched off, without any call
    // to stop().
    source->play();
    source->object().setActive(false);
    EXPECT_FALSE(source->isPlaying()) << "a source switched off falls silent";
    EXPECT_EQ(audio().loopsPlaying(), 0);
}

TEST_F(AudioSourceTest, EverySoundHeardIsATraceLine) {
    std::vector<Json> lines;
    setTraceSink([&](const Json& line) { lines.push_back(line); });
    // The fixture's clip is const, so a copy takes the name that the trace line should show.
    AudioClip named = clip;
    named.setName("sounds/Knock");
    source->volume = 0.5f;
    source->playOneShot(named, 0.5f);
    audio().setBusMuted(AudioBus::Effects, true);
    source->playOneShot(named);  // not heard, not traced
    // Fatal on failure, since the checks below index lines[0]. The one line comes from the first
    // play, at 0.5 * 0.5 = 0.25.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["type"], "sound");
    EXPECT_EQ(lines[0]["clip"], "sounds/Knock");
    EXPECT_DOUBLE_EQ(lines[0]["volume"].get<double>(), 0.25);
    EXPECT_EQ(lines[0]["object"], "Speaker");
}

// Sound files: a stereo 8-bit WAV is read as mono (channels averaged); a missing or broken one leaves
// the field silent with a line that names the scene file and the field.
class SoundFiles : public AudioSourceTest {
protected:
    void SetUp() override {
        // The base runs first because it resets the scene and makes the source. The current asset
        // root is saved before it is replaced, and the random suffix keeps runs at the same time
        // out of each other's folder.
        AudioSourceTest::SetUp();
        previousRoot_ = assetRoot();
        root_ = std::filesystem::temp_directory_path() / ("quorvik-sounds-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root_ / "sounds");
        setAssetRoot(root_);
        // Loaded clips are shared by name, so a clip remembered from an earlier test could
        // otherwise answer for a file of the same name in this folder.
        clearAudioClipAssets();
        sink_ = addLogSink([this](std::string_view line) { logged.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is destroyed. The
        // folder is deleted only after the asset root points elsewhere again.
        removeLogSink(sink_);
        clearAudioClipAssets();
        setAssetRoot(previousRoot_);
        std::filesystem::remove_all(root_);
        AudioSourceTest::TearDown();
    }
    void writeFile(const std::string& name, const std::vector<unsigned char>& bytes) const {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when a test loads it.
        std::ofstream(root_ / "sounds" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A 8-bit stereo PCM WAV of the given frames (left, right), unsigned samples around 128.
    static std::vector<unsigned char> stereoWav(const std::vector<std::pair<unsigned char, unsigned char>>& frames, int rate) {
        std::vector<unsigned char> b;
        auto text = [&](const char* s) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(s[i])); };
        // WAV numbers are little-endian; shifting out the low byte first gives that order on any
        // host.
        auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i))); };
        auto u16 = [&](std::uint16_t v) { b.push_back(static_cast<unsigned char>(v)); b.push_back(static_cast<unsigned char>(v >> 8)); };
        const auto data = static_cast<std::uint32_t>(frames.size() * 2);
        // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the fmt chunk and 8 for
        // the data header make 36, plus the samples. Four stereo frames hold 8 bytes, so the size
        // is 44.
        text("RIFF"); u32(36 + data); text("WAVE"); text("fmt "); u32(16); u16(1); u16(2);
        u32(static_cast<std::uint32_t>(rate)); u32(static_cast<std::uint32_t>(rate) * 2); u16(2); u16(8);
        text("data"); u32(data);
        for (auto [l, r] : frames) { b.push_back(l); b.push_back(r); }
        return b;
    }
    // Loads a clip the way a scene field does, through the field codec. The scene path and field
    // path are labels here, and the broken-file test looks for them in the log line.
    AudioClip loadField(const std::string& value) {
        AudioClip loaded;
        LoadContext ctx("scenes/Level01.json", nullptr);
        FieldCodec<AudioClip>::load(loaded, Json(value), ctx, "objects[3].components[1].clip");
        return loaded;
    }

    // Copies of the log lines, since the sink is handed only views.
    std::vector<std::string> logged;

private:
    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
    int sink_ = 0;
};

TEST_F(SoundFiles, AStereoFileIsReadAsMonoAtItsOwnRate) {
    // A sample is (byte - 128) / 128, so 192 gives 0.5 and 64 gives -0.5. The third frame averages
    // 255 (about 0.99) with 128 (0) to about 0.496, which the 0.01 tolerance accepts as 0.5.
    writeFile("Tick.wav", stereoWav({{128, 128}, {192, 192}, {255, 128}, {64, 64}}, 8000));
    const AudioClip tick = loadField("sounds/Tick");
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(tick.name(), "sounds/Tick");
    EXPECT_EQ(tick.sampleRate(), 8000);
    ASSERT_EQ(tick.sampleCount(), 4u);
    EXPECT_NEAR(tick.samples()[0], 0.f, 0.01f);
    EXPECT_NEAR(tick.samples()[1], 0.5f, 0.01f);
    EXPECT_NEAR(tick.samples()[2], 0.5f, 0.01f) << "the two channels averaged";
    EXPECT_NEAR(tick.samples()[3], -0.5f, 0.01f);
    // The name with its extension must lead to the same clip as the name without it.
    EXPECT_EQ(loadField("sounds/Tick.wav").identity(), tick.identity()) << "read once, shared";
}

TEST_F(SoundFiles, AMissingOrBrokenFileStaysSilentAndSaysWhere) {
    writeFile("Broken.wav", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'});
    // No file, a file without a RIFF header, and a path that climbs out of the asset root. Each
    // must leave exactly one log line, hence the clear at the start of each round.
    for (const char* name : {"sounds/Missing", "sounds/Broken", "../outside"}) {
        logged.clear();
        const AudioClip silent = loadField(name);
        EXPECT_TRUE(silent.empty()) << name;
        ASSERT_EQ(logged.size(), 1u) << name;
        EXPECT_NE(logged[0].find("scenes/Level01.json: objects[3].components[1].clip"), std::string::npos) << logged[0];
        // An empty clip can still be handed to a source; no voice may start for it.
        source->playOneShot(silent);
    }
    EXPECT_EQ(audio().voicesPlaying(), 0);
}

// 16-bit sounds, the format the game ships, decode to exactly sample / 32768, mono or stereo (the
// channels averaged), at the file's own rate.
struct Pcm16Case {
    int channels;
    int rate;
};

// Needs no scene or folder, because decodeWav works on bytes in memory.
class Pcm16Files : public ::testing::TestWithParam<Pcm16Case> {};

TEST_P(Pcm16Files, DecodeToTheExactSampleValues) {
    // Covers zero, the smallest steps and both ends of the range: -32768 becomes exactly -1, while
    // 32767 stays just below 1.
    const std::vector<std::int16_t> values = {0, 1, -1, 16384, -16384, 32767, -32768, 12345, -321};
    const int channels = GetParam().channels;
    std::vector<std::byte> b;
    auto put = [&](std::uint32_t v, int bytes) { for (int i = 0; i < bytes; ++i) b.push_back(std::byte(v >> (8 * i))); };
    auto text = [&](const char* s) { for (int i = 0; i < 4; ++i) b.push_back(std::byte(s[i])); };
    const auto data = static_cast<std::uint32_t>(values.size() * 2 * std::size_t(channels));
    const auto rate = static_cast<std::uint32_t>(GetParam().rate);
    text("RIFF"); put(36 + data, 4); text("WAVE"); text("fmt "); put(16, 4); put(1, 2); put(std::uint32_t(channels), 2);
    put(rate, 4); put(rate * 2 * std::uint32_t(channels), 4); put(2 * std::uint32_t(channels), 2); put(16, 2);
    text("data"); put(data, 4);
    // Every channel gets the same value, so averaging a stereo frame must return it unchanged.
    for (std::int16_t v : values)
        for (int c = 0; c < channels; ++c) put(static_cast<std::uint16_t>(v), 2);

    std::string error;
    const std::optional<AudioClip> clip = decodeWav(b, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate(), GetParam().rate);
    ASSERT_EQ(clip->sampleCount(), values.size());
    // Exact comparison is sound here: a float holds any 16-bit integer exactly, and dividing by a
    // power of two this size loses nothing.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(clip->samples()[i], float(values[i]) / 32768.f) << "sample " << i << " (" << values[i] << ")";
}

INSTANTIATE_TEST_SUITE_P(Layouts, Pcm16Files,
                         ::testing::Values(Pcm16Case{1, 48000}, Pcm16Case{1, 24000}, Pcm16Case{2, 48000},
                                           Pcm16Case{2, 22050}));

// A mono WAV of 32-bit float samples (format 3) at `rate`.
std::vector<std::byte> floatWav(const std::vector<float>& values, std::uint32_t rate) {
    std::vector<std::byte> b;
    auto put = [&](std::uint32_t v, int bytes) { for (int i = 0; i < bytes; ++i) b.push_back(std::byte(v >> (8 * i))); };
    auto text = [&](const char* s) { for (int i = 0; i < 4; ++i) b.push_back(std::byte(s[i])); };
    const auto data = static_cast<std::uint32_t>(values.size() * 4);
    text("RIFF"); put(36 + data, 4); text("WAVE"); text("fmt "); put(16, 4); put(3, 2); put(1, 2);
    put(rate, 4); put(rate * 4, 4); put(4, 2); put(32, 2);
    text("data"); put(data, 4);
    for (float v : values) {
        std::uint32_t bits = 0;
        // Copies the bit pattern, so NaN and infinity reach the file as they are.
        std::memcpy(&bits, &v, 4);
        put(bits, 4);
    }
    return b;
}

// Numbers that are legal in a WAV but absurd for the game: a rate the device would resample into
// gigabytes, a length beyond any sound, samples that would poison the whole mix.
struct AbsurdSound {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::uint32_t rate;
    std::size_t samples;
    float value;
    const char* error;    // refused with this; empty: decoded
    const char* warning;  // what the decoding says of its samples
};

class AbsurdSounds : public ::testing::TestWithParam<AbsurdSound> {};

TEST_P(AbsurdSounds, AreRefusedOrMadeSafeWithAWord) {
    const AbsurdSound& c = GetParam();
    std::string error;
    std::string warning;
    const std::optional<AudioClip> clip = decodeWav(floatWav(std::vector<float>(c.samples, c.value), c.rate), &error, &warning);
    // A row with an error text must yield no clip, and the test ends there; the other rows must
    // decode.
    if (*c.error != '\0') {
        EXPECT_FALSE(clip);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(clip) << error;
    EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
    // Stops at the first bad sample instead of reporting hundreds.
    for (float sample : clip->samples()) ASSERT_TRUE(std::isfinite(sample) && std::abs(sample) <= 1.f) << sample;
}

// The long sound has 8000 * 301 samples at 8000 Hz, which is 301 s, one second over the limit.
// Infinity counts as not finite, whereas 1e30 is finite and is held at full scale.
INSTANTIATE_TEST_SUITE_P(
    Cases, AbsurdSounds,
    ::testing::Values(
        AbsurdSound{"OneHertz", 1, 1000, 0.5f, "its sample rate of 1 Hz is outside 8000 to 192000 Hz", ""},
        AbsurdSound{"AMegahertz", 1000000, 1000, 0.5f, "its sample rate of 1000000 Hz is outside", ""},
        AbsurdSound{"LongerThanAnySound", 8000, 8000 * 301, 0.5f, "it lasts 301 s, longer than the 300 s a sound may", ""},
        AbsurdSound{"NotANumber", 48000, 480, std::numeric_limits<float>::quiet_NaN(), "",
                    "480 samples that are not finite numbers play as silence"},
        AbsurdSound{"Infinite", 48000, 10, std::numeric_limits<float>::infinity(), "", "10 samples that are not finite"},
        AbsurdSound{"BeyondFullScale", 48000, 20, 1e30f, "", "20 samples beyond full scale are held at full scale"},
        AbsurdSound{"Ordinary", 48000, 20, 0.25f, "", ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(AudioSourceTest, RegisteredForSceneFiles) {
    const ReflectedType* type = types().find("AudioSource");
    // Fatal, because the lines below dereference the type.
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->field("volume"), nullptr);
    EXPECT_NE(type->field("mute"), nullptr);
}

}  // namespace
