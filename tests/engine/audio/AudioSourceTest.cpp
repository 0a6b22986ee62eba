// Audio sources: one-shots from a scene object go to the audio output at the source's volume.
#include "engine/audio/Audio.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        scenes().reset();
        registerAudioTypes();
        audio().resetCounts();
        source = &scenes().createObject("Speaker").addComponent<AudioSource>();
    }
    void TearDown() override {
        scenes().reset();
        setLogToStderr(true);
    }

    const AudioClip clip{std::vector<float>(480, 0.5f)};
    AudioSource* source = nullptr;
};

struct VolumeCase {
    float sourceVolume;
    float volumeScale;
    float played;  // what reaches the output (which clamps to 0..1 itself)
};

class AudioSourceVolume : public AudioSourceTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioSourceVolume, PlaysAtTheSourcesVolumeTimesTheScale) {
    source->volume = GetParam().sourceVolume;
    source->playOneShot(clip, GetParam().volumeScale);
    EXPECT_EQ(audio().oneShotsPlayed(), 1);
    EXPECT_FLOAT_EQ(audio().lastOneShotVolume(), GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioSourceVolume,
                         ::testing::Values(VolumeCase{1.f, 1.f, 1.f}, VolumeCase{0.5f, 0.8f, 0.4f},
                                           VolumeCase{1.f, 0.f, 0.f}, VolumeCase{0.25f, 1.f, 0.25f}));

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

    source->object().setActive(true);
    source->clip = clip;
    source->play();
    EXPECT_EQ(audio().oneShotsPlayed(), 1);
}

TEST_F(AudioSourceTest, RegisteredForSceneFiles) {
    const ReflectedType* type = types().find("AudioSource");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->field("volume"), nullptr);
    EXPECT_NE(type->field("mute"), nullptr);
}

}  // namespace
