/*
 * Opens real SDL_mixer devices on drivers that need no sound hardware and checks what the audio
 * device reports, counts and plays. Tests choose the driver through the environment, which is read
 * at open, so it must be set before open() or openInBackground(). The dummy driver serves for
 * voice counts, volumes and fallback. The disk driver writes the mix to a file, which is read back
 * as floats to measure the loudest sample, and only after shutdown. Background opens are finished
 * on the calling thread by poll() or open(), and sounds requested earlier start at that point.
 */
#include "engine/audio/Audio.hpp"
#include "engine/platform/Log.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace engine;

namespace {

// Each test picks its own SDL audio driver and gets the environment back afterwards; the log lines
// written during the test are kept.
class AudioDeviceTest : public ::testing::Test {
protected:
    // Leaving the optional empty records that the variable was not set at all, so TearDown can
    // unset it rather than set it to something. Each log line is copied, since a string view does
    // not own its text.
    void SetUp() override {
        if (const char* driver = std::getenv("SDL_AUDIODRIVER")) savedDriver_ = driver;
        sink_ = addLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // The device closes while the sink is still listening. The sink must then be removed, because
    // its closure points at this fixture, which is about to be destroyed.
    void TearDown() override {
        device.shutdown();
        removeLogSink(sink_);
        if (savedDriver_) {
            ::setenv("SDL_AUDIODRIVER", savedDriver_->c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }
    // Overwrites any existing value; a device that is already open keeps its driver until it is
    // closed and opened again.
    static void useDriver(const char* name) { ::setenv("SDL_AUDIODRIVER", name, 1); }

    AudioDevice device;
    std::vector<std::string> lines;
    // Two seconds long, so a voice is still sounding when a test counts voices right after
    // starting it.
    AudioClip tone = makeTone(440.f, 2.f, Envelope{}, 0.5f);

private:
    std::optional<std::string> savedDriver_;
    int sink_ = 0;
};

}  // namespace

TEST_F(AudioDeviceTest, FallsBackToTheDummyDriverAndSaysSoOnce) {
    useDriver("no-such-sound-driver");
    ASSERT_TRUE(device.open());
    EXPECT_TRUE(device.isOpen());
    EXPECT_EQ(device.driver(), "dummy");
    // Fatal on a mismatch, because the next checks index the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("audio:"), std::string::npos);
    EXPECT_NE(lines[0].find("dummy"), std::string::npos);

    EXPECT_TRUE(device.open());
    device.playOneShot(tone, 0.5f);
    device.playOneShot(tone, 0.5f);
    EXPECT_EQ(lines.size(), 1u) << "opening again and playing add no lines";
    EXPECT_EQ(device.oneShotsPlayed(), 2);

    device.shutdown();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.driver(), "");
    // The fallback did not stick: the environment chooses again on the next open.
    useDriver("dummy");
    // Forgets the fallback message, so the check below shows that opening the requested driver
    // logs nothing.
    lines.clear();
    ASSERT_TRUE(device.open());
    EXPECT_EQ(device.driver(), "dummy");
    EXPECT_TRUE(lines.empty());
}

TEST_F(AudioDeviceTest, ListenerVolumeSetBeforeOpeningAppliesWhenItOpens) {
    useDriver("dummy");
    device.setListenerVolume(0.25f);
    EXPECT_EQ(device.listenerVolume(), 0.25f);
    ASSERT_TRUE(device.open());
    // Passing -1 asks the mixer for its volume without changing it. The scale ends at 128, so 0.25
    // becomes 32.
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 4);

    device.setListenerVolume(3.f);
    EXPECT_EQ(device.listenerVolume(), 1.f);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    // Clamping has to happen before the mixer is told: it takes a negative volume as a query and
    // would stay at full.
    device.setListenerVolume(-1.f);
    EXPECT_EQ(device.listenerVolume(), 0.f);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);

    // It is a setting of the game, not of the device: it survives closing and opening.
    device.setListenerVolume(0.5f);
    device.shutdown();
    EXPECT_EQ(device.listenerVolume(), 0.5f);
    ASSERT_TRUE(device.open());
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
}

TEST_F(AudioDeviceTest, OneShotsAreCountedWithoutADevice) {
    ASSERT_FALSE(device.isOpen());
    device.playOneShot(tone, 0.3f);
    // An empty clip is counted like a real one, and its volume of 1.7 is stored as 1.
    device.playOneShot(AudioClip{}, 1.7f);
    EXPECT_EQ(device.oneShotsPlayed(), 2);
    EXPECT_EQ(device.lastOneShotVolume(), 1.f) << "volumes are clamped to 0..1";
    EXPECT_EQ(device.voicesPlaying(), 0);
    device.resetCounts();
    EXPECT_EQ(device.oneShotsPlayed(), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(AudioDeviceTest, OneShotsOverlapAndTheOldestMakesRoom) {
    useDriver("dummy");
    ASSERT_TRUE(device.open());
    // Volumes 0.2, 0.4 and 0.6; the last is compared with a float tolerance because 0.2f * 3 may
    // be rounded.
    for (int i = 0; i < 3; ++i) device.playOneShot(tone, 0.2f * static_cast<float>(i + 1));
    EXPECT_EQ(device.voicesPlaying(), 3);
    EXPECT_FLOAT_EQ(device.lastOneShotVolume(), 0.6f);
    // Asks for twice as many shots as there are voices. The number sounding stops at kVoices,
    // while the counter goes on to include those that were replaced.
    for (int i = 0; i < 2 * AudioDevice::kVoices; ++i) device.playOneShot(tone, 1.f);
    EXPECT_EQ(device.voicesPlaying(), AudioDevice::kVoices);
    EXPECT_EQ(device.oneShotsPlayed(), 3 + 2 * AudioDevice::kVoices);
    EXPECT_TRUE(lines.empty());
}

namespace {

// Plays one short tone through SDL's "disk" driver, which writes the mixed output to a file, and
// returns the loudest output sample.
float loudestMixedSample(AudioDevice& device, float listenerVolume, float oneShotVolume) {
    // The process id keeps test programs running side by side from writing to the same file.
    const std::string file =
        std::string(QUORVIK_BINARY_DIR) + "/engine_audio_disk_output_" + std::to_string(::getpid()) + ".raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // Set while the device is closed, so the volume must be carried into the open that follows.
    device.setListenerVolume(listenerVolume);
    // Another driver here means the fallback took over and no file would be written. ASSERT macros
    // need a function returning void, so the failure is added by hand and -1, which no loudness
    // can be, is returned.
    if (!device.open() || device.driver() != "disk") {
        ADD_FAILURE() << "the disk driver did not open";
        return -1.f;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // The file holds bare samples without a header, and reading them as floats below is only right
    // for this format.
    EXPECT_EQ(format, AUDIO_F32SYS);

    device.playOneShot(makeTone(500.f, 0.15f, Envelope{}, 0.8f), oneShotVolume);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The time limit keeps a voice that never ends from hanging the test program.
    while (device.voicesPlaying() > 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the last buffers reach the file
    // Closing the device also closes the file, so this must come before reading it.
    device.shutdown();

    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.f;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    // Channels are interleaved, so the tone alone takes 0.15 * rate * channels samples; at 48000
    // Hz in stereo that is about 14400. Fewer would mean the output was cut short.
    EXPECT_GT(samples.size(), static_cast<std::size_t>(0.15f * static_cast<float>(rate * channels)));
    in.close();
    std::remove(file.c_str());
    float loudest = 0.f;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    return loudest;
}

}  // namespace

// Each call opens the device, plays and closes it again, so the three runs are independent. With a
// peak of 0.8, halving the listener volume should give about 0.4, and a shot at a quarter volume
// about 0.2. The ratios are checked, so an error common to all runs shows only in the first check.
TEST_F(AudioDeviceTest, MixedOutputIsHeardAndScaledByBothVolumes) {
    const float full = loudestMixedSample(device, 1.f, 1.f);
    const float quieterListener = loudestMixedSample(device, 0.5f, 1.f);
    const float quieterShot = loudestMixedSample(device, 1.f, 0.25f);
    EXPECT_NEAR(full, 0.8f, 0.02f);
    EXPECT_NEAR(quieterListener / full, 0.5f, 0.02f);
    EXPECT_NEAR(quieterShot / full, 0.25f, 0.02f);
}

namespace {

// Opening on the opener thread: what was asked for before the device answered is what plays once it
// has, whichever way the open ends.
struct BackgroundCase {
    const char* name;
    const char* driver;   // SDL_AUDIODRIVER for the attempt
    int shotsBefore;      // one-shots played while the open is under way
    bool muteEffectsBefore;
    // The loop that the test also starts is not part of this number.
    int voicesAfter;      // one-shots sounding once it is open
    const char* openedOn;
    // One for the message about falling back, otherwise none.
    std::size_t logLines;
};

// Adds only the parameter interface, because the fixture already derives from Test and
// TestWithParam would bring in a second Test base.
class AudioDeviceBackgroundTest : public AudioDeviceTest, public ::testing::WithParamInterface<BackgroundCase> {};

}  // namespace

TEST_P(AudioDeviceBackgroundTest, SoundsAskedForWhileOpeningStartOnceItIsOpen) {
    const BackgroundCase& c = GetParam();
    useDriver(c.driver);
    device.openInBackground();
    EXPECT_TRUE(device.opening());
    device.openInBackground();  // a second call neither restarts nor blocks
    // Holds even if the opener thread has already finished, since the result is not taken over
    // until the calling thread asks for it.
    EXPECT_FALSE(device.isOpen()) << "only poll() or open() finish the open";
    for (int i = 0; i < c.shotsBefore; ++i) EXPECT_TRUE(device.playOneShot(tone, 0.5f));
    // Uses the music bus so that muting effects leaves it alone. The number returned now must
    // still name this loop after the device has opened.
    const int loop = device.startLoop(tone, 0.3f, AudioBus::Music);
    if (c.muteEffectsBefore) {
        // Muting also discards the effects already waiting: the four shots of that case stay
        // counted, yet none sounds after the open. A shot requested while muted is refused and not
        // counted.
        device.setBusMuted(AudioBus::Effects, true);
        EXPECT_FALSE(device.playOneShot(tone, 0.5f));
    }
    EXPECT_EQ(device.voicesPlaying(), 0);
    EXPECT_EQ(device.oneShotsPlayed(), c.shotsBefore) << "counted as they are asked for, as with an open device";

    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (device.opening() && std::chrono::steady_clock::now() < giveUp) {
        // Finishes the open once the opener thread has its answer and otherwise returns, so the
        // loop keeps calling it until opening() turns false or 20 s have passed.
        device.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(device.opening());
    ASSERT_TRUE(device.isOpen());
    EXPECT_EQ(device.driver(), c.openedOn);
    EXPECT_EQ(device.voicesPlaying(), c.voicesAfter);
    EXPECT_TRUE(device.loopPlaying(loop));
    EXPECT_EQ(lines.size(), c.logLines);
    EXPECT_TRUE(device.open()) << "open() once it is open does nothing more";
    EXPECT_EQ(lines.size(), c.logLines);
}

// With kVoices + 5 shots waiting, no more than kVoices can sound once the device is open. The last
// argument turns each case's name into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioDeviceBackgroundTest,
    ::testing::Values(BackgroundCase{"Dummy", "dummy", 3, false, 3, "dummy", 0},
                      BackgroundCase{"NoDefaultFallsBack", "no-such-sound-driver", 2, false, 2, "dummy", 1},
                      BackgroundCase{"MoreThanTheVoices", "dummy", AudioDevice::kVoices + 5, false, AudioDevice::kVoices,
                                     "dummy", 0},
                      BackgroundCase{"MutedMeanwhile", "dummy", 4, true, 0, "dummy", 0}),
    [](const ::testing::TestParamInfo<BackgroundCase>& param) { return std::string(param.param.name); });

TEST_F(AudioDeviceTest, OpenWaitsForABackgroundOpenAndShutdownDropsWhatWaited) {
    useDriver("no-such-sound-driver");
    device.openInBackground();
    device.playOneShot(tone, 0.5f);
    // Called without any poll(), so it has to wait for the opener thread, take over its result and
    // start the waiting shot, all before it returns.
    ASSERT_TRUE(device.open());
    EXPECT_FALSE(device.opening());
    EXPECT_EQ(device.driver(), "dummy");
    EXPECT_EQ(device.voicesPlaying(), 1);
    ASSERT_EQ(lines.size(), 1u) << "the fallback is reported once, on the game's thread";
    device.shutdown();

    // Closed while still opening: nothing it kept starts on a later open.
    useDriver("dummy");
    device.openInBackground();
    device.playOneShot(tone, 0.5f);
    // Closes the device before the open was ever taken over. The waiting shot must be dropped
    // here, or the open below would start it and one voice would be playing.
    device.shutdown();
    EXPECT_FALSE(device.opening());
    EXPECT_FALSE(device.isOpen());
    ASSERT_TRUE(device.open());
    EXPECT_EQ(device.voicesPlaying(), 0);
}

TEST_F(AudioDeviceTest, AOneShotPlayedBeforeTheDeviceOpensIsHeard) {
    const std::string file =
        std::string(QUORVIK_BINARY_DIR) + "/engine_audio_disk_early_" + std::to_string(::getpid()) + ".raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    device.openInBackground();
    device.playOneShot(makeTone(500.f, 0.15f, Envelope{}, 0.8f), 1.f);
    // The shot was requested before this point, so the file can only contain the tone if the
    // request was kept and started here. A lost shot would leave nothing but silence, with a
    // loudest sample of 0.
    ASSERT_TRUE(device.open());
    ASSERT_EQ(device.driver(), "disk");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device.voicesPlaying() > 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the last buffers reach the file
    device.shutdown();
    std::ifstream in(file, std::ios::binary);
    float loudest = 0.f;
    // Stops at the first read that cannot fill a whole float, which includes a missing or empty
    // file; the loudest sample then stays 0 and the check fails.
    for (float sample = 0.f; in.read(reinterpret_cast<char*>(&sample), sizeof sample);)
        loudest = std::max(loudest, std::abs(sample));
    in.close();
    std::remove(file.c_str());
    EXPECT_NEAR(loudest, 0.8f, 0.02f);
}

namespace {

// Clips the device plays from their own samples (its rate, within -1..1) and clips it converts first
// (another rate, or samples beyond full scale, which are clamped) sound alike.
struct ClipFormatCase {
    const char* name;
    int sampleRate;
    // May exceed 1, in which case the sample is clamped and the expected loudness is lower: 1.6
    // comes out as 1.
    float level;     // the tone's peak
    float loudest;   // the loudest sample heard
};

class AudioDeviceClipFormatTest : public AudioDeviceTest, public ::testing::WithParamInterface<ClipFormatCase> {};

}  // namespace

TEST_P(AudioDeviceClipFormatTest, IsHeardAtItsLevelUpToFullScale) {
    const ClipFormatCase& c = GetParam();
    // The case name is needed besides the process id, because all cases can run in one process.
    const std::string file = std::string(QUORVIK_BINARY_DIR) + "/engine_audio_disk_format_" + c.name + "_" +
                             std::to_string(::getpid()) + ".raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_TRUE(device.open());
    ASSERT_EQ(device.driver(), "disk");
    const AudioClip clip = makeTone(500.f, 0.15f, Envelope{}, c.level, c.sampleRate);
    // Makes sure the clip really has the case's rate; otherwise the half-rate case could pass
    // without any conversion taking place.
    ASSERT_EQ(clip.sampleRate(), c.sampleRate);
    device.playOneShot(clip, 1.f);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device.voicesPlaying() > 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    device.shutdown();
    std::ifstream in(file, std::ios::binary);
    float loudest = 0.f;
    std::size_t count = 0;
    for (float sample = 0.f; in.read(reinterpret_cast<char*>(&sample), sizeof sample); ++count)
        loudest = std::max(loudest, std::abs(sample));
    in.close();
    std::remove(file.c_str());
    // A lower bound that does not depend on the channel count: it is the tone's length for a
    // single channel at the default rate.
    EXPECT_GT(count, std::size_t(0.15 * kDefaultSampleRate));
    // At half the rate the level must still be 0.6, so the conversion may change the number of
    // samples but not their height.
    EXPECT_NEAR(loudest, c.loudest, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioDeviceClipFormatTest,
                         ::testing::Values(ClipFormatCase{"AtTheDevicesRate", kDefaultSampleRate, 0.6f, 0.6f},
                                           ClipFormatCase{"AtHalfTheRate", kDefaultSampleRate / 2, 0.6f, 0.6f},
                                           ClipFormatCase{"BeyondFullScale", kDefaultSampleRate, 1.6f, 1.0f}),
                         [](const ::testing::TestParamInfo<ClipFormatCase>& param) { return std::string(param.param.name); });

TEST(AudioService, OneGlobalDevice) {
    // Compares addresses only; the global device is not opened here.
    EXPECT_EQ(&audio(), &audio());
}
