// The sound and vibration switches of the menu, and the sound player kept across loads.
#include "UiScenes.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ui/SoundManager.hpp"
#include "game/ui/SoundVibroToggle.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace Quorvik;
using test::GameFixture;
using uitest::child;

namespace {

// One row: what the settings hold before the UI is cloned, the buttons pressed in order, and what
// must be stored and shown afterwards. An empty optional means the key is absent, which is a
// different state from a stored 0.
struct ToggleCase {
    std::optional<int> storedSound;
    std::optional<int> storedVibro;
    const char* presses;  // S: the sound button, V: the vibration button
    std::optional<int> soundAfter;  // what is stored then; nullopt: still nothing
    std::optional<int> vibroAfter;
    const char* soundSprite;
    const char* vibroSprite;
};

std::ostream& operator<<(std::ostream& out, const ToggleCase& c) {
    // -99 marks an absent key in the printed case, so it has to stay a number that no row stores.
    return out << "stored " << c.storedSound.value_or(-99) << "/" << c.storedVibro.value_or(-99) << ", presses \"" << c.presses << "\"";
}

// Asks hasKey first, because getInt alone gives a plain number and could not tell a key never
// written from one written as 0.
std::optional<int> stored(const char* key) {
    if (!engine::settings().hasKey(key)) return std::nullopt;
    return engine::settings().getInt(key);
}

class SoundVibroToggles : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(SoundVibroToggles, ShowAndFlipTheStoredFlags) {
    const ToggleCase& c = GetParam();
    GameFixture fixture;
    // The flags go in before the clone, so the toggle finds them already there when it starts.
    if (c.storedSound) engine::settings().setInt("SoundOn", *c.storedSound);
    if (c.storedVibro) engine::settings().setInt("VibroOn", *c.storedVibro);
    UI& ui = uitest::cloneUi(fixture);
    engine::SceneObject& settings = child(ui.MenuScreen->object(), "Settings");
    auto& toggle = *settings.getComponent<SoundVibroToggle>();
    // Each letter is one click, invoked straight on the button's onClick. Any letter but S goes to
    // Vibro. In the row {-1, 0, "SV"} both flags start off, so S stores 1 for the sound and V
    // stores 1 for the vibration.
    for (const char* p = c.presses; *p; ++p)
        child(settings, *p == 'S' ? "Sound" : "Vibro").getComponent<engine::Button>()->onClick.invoke();
    // With no presses an absent key must still be absent, so this also fails if showing the
    // default were to write it.
    EXPECT_EQ(stored("SoundOn"), c.soundAfter);
    EXPECT_EQ(stored("VibroOn"), c.vibroAfter);
    EXPECT_EQ(toggle.SoundImageComponent->sprite(), c.soundSprite);
    EXPECT_EQ(toggle.VibroImageComponent->sprite(), c.vibroSprite);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundVibroToggles,
    ::testing::Values(
        // A fresh install: both on, nothing stored yet.
        ToggleCase{{}, {}, "", {}, {}, "SoundOn", "VibroOn"},
        ToggleCase{{}, {}, "S", 0, {}, "SoundOff", "VibroOn"},
        ToggleCase{{}, {}, "SS", 1, {}, "SoundOn", "VibroOn"},
        ToggleCase{{}, {}, "V", {}, 0, "SoundOn", "VibroOff"},
        // Only a stored 1 is on: any other value shows off, and a press stores 1.
        ToggleCase{{}, 5, "", {}, 5, "SoundOn", "VibroOff"},
        ToggleCase{{}, 5, "V", {}, 1, "SoundOn", "VibroOn"},
        ToggleCase{-1, 0, "SV", 1, 1, "SoundOn", "VibroOn"},
        ToggleCase{1, 1, "VSV", 0, 1, "SoundOff", "VibroOn"}));

TEST(SoundVibroToggle, SetParamsChangesNothing) {
    GameFixture fixture;
    UI& ui = uitest::cloneUi(fixture);
    auto& toggle = *child(ui.MenuScreen->object(), "Settings").getComponent<SoundVibroToggle>();
    toggle.SetParams();
    // Looks at the whole store and not just the two flags, so a write under another key fails too.
    EXPECT_TRUE(engine::settings().entries().empty());
    EXPECT_EQ(toggle.SoundImageComponent->sprite(), "SoundOn");
}

// The channel fields name the child objects. The three sources differ so that each shows one rule:
// One leaves its volume at the default, Two halves it and Three is muted.
const char* kSoundScene = R"({"objects": [
  {"name": "Sound", "components": [{"type": "SoundManager", "ChannelOne": "One", "ChannelTwo": "Two", "ChannelThree": "Three"}],
   "children": [{"name": "One", "components": [{"type": "AudioSource"}]},
                {"name": "Two", "components": [{"type": "AudioSource", "volume": 0.5}]},
                {"name": "Three", "components": [{"type": "AudioSource", "mute": true}]}]}
]})";

TEST(SoundManager, EveryOneSurvivesLoadsAndTheFirstIsTheInstance) {
    GameFixture fixture;
    fixture.write("scenes/Sound.json", kSoundScene);
    fixture.load("Sound");
    SoundManager* first = SoundManager::Instance.get();
    ASSERT_NE(first, nullptr);
    // The same scene again brings a second SoundManager while the first is still alive.
    fixture.load("Sound");
    const auto all = engine::scenes().findObjectsOfType<SoundManager>();
    ASSERT_EQ(all.size(), 2u);
    // The newcomer neither replaces the first nor is removed. This line also relies on the search
    // listing the older one first.
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(SoundManager::Instance.get(), first);
    for (SoundManager* m : all) EXPECT_EQ(&m->object().scene(), &engine::scenes().persistentScene());
}

TEST(SoundManager, ChannelsPlayThroughTheAudioOutputAtTheirVolume) {
    GameFixture fixture;
    fixture.write("scenes/Sound.json", kSoundScene);
    fixture.load("Sound");
    SoundManager& sound = *SoundManager::Instance;
    const engine::AudioClip clip(std::vector<float>(480, 0.25f));
    // Clears the counters so that the totals below hold only this test's shots.
    engine::audio().resetCounts();
    sound.ChannelOne->playOneShot(clip, 0.8f);
    EXPECT_EQ(engine::audio().oneShotsPlayed(), 1);
    EXPECT_FLOAT_EQ(engine::audio().lastOneShotVolume(), 0.8f);
    sound.ChannelTwo->playOneShot(clip, 0.8f);
    // The volume of the source multiplies that of the shot: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(engine::audio().lastOneShotVolume(), 0.4f);
    sound.ChannelThree->playOneShot(clip);  // muted
    sound.ChannelOne->play();               // no clip of its own
    // Still the two shots of ChannelOne and ChannelTwo; neither of the last two calls adds to the
    // count.
    EXPECT_EQ(engine::audio().oneShotsPlayed(), 2);
}

}  // namespace
