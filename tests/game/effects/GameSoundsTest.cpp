// The game's cues and music through the sound manager, and the player's sound and music switches.
#include "../LevelKit.hpp"
#include "../ui/UiScenes.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/ui/Ui.hpp"
#include "game/effects/GameSounds.hpp"
#include "game/ui/SoundManager.hpp"
#include "game/ui/SoundVibroToggle.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace Quorvik;

namespace {

// Plays cues through GameSounds and judges them by the "sound" lines of the trace and by the state
// of the music channel. SetUp loads an empty scene and has the manager made, as for a level opened
// on its own. The trace is a member and so records from before SetUp, which means that it also
// holds the start of the music. The switches live in the settings, and ApplySwitches or the sound
// button carries them over to the audio.
class GameSoundsTest : public ::testing::Test, public test::GameFixture {
protected:
    void SetUp() override {
        write("scenes/Empty.json", uitest::kEmptyScene);
        load("Empty");
        GameSounds::EnsureManager();
        frames(1);
    }
    std::vector<std::string> clipsHeard() const {
        std::vector<std::string> clips;
        for (const test::Json& line : trace.ofType("sound")) clips.push_back(line["clip"]);
        return clips;
    }
    // Needs the manager, so it can be used once EnsureManager has run; the music plays on
    // ChannelThree.
    engine::AudioSource& music() const { return *SoundManager::Instance->ChannelThree; }

    test::TraceLog trace;
};

TEST_F(GameSoundsTest, ALevelOpenedOnItsOwnGetsOneManagerThatOutlivesLoads) {
    // The second request and the second load both have to find the existing manager, which is why
    // the count below stays at one.
    GameSounds::EnsureManager();
    load("Empty");
    EXPECT_EQ(engine::scenes().findObjectsOfType<SoundManager>().size(), 1u);
    ASSERT_TRUE(SoundManager::Instance);
    EXPECT_NE(SoundManager::Instance->object().getComponent<GameSounds>(), nullptr);
}

TEST_F(GameSoundsTest, EachCuePlaysItsClipAndHopsClimbWithTheChain) {
    GameSounds::Play(GameSounds::Cue::Throw);
    // The step picks the hop clip and stops at the sixth: 1 gives Hop1, 2 gives Hop2, 6 gives
    // Hop6, and 9 gives Hop6 again.
    for (int step : {1, 2, 6, 9}) GameSounds::Play(GameSounds::Cue::Hop, 1.f, step);
    GameSounds::Play(GameSounds::Cue::Boost);
    GameSounds::Play(GameSounds::Cue::HoopPass);
    GameSounds::Play(GameSounds::Cue::BallLost);
    GameSounds::Play(GameSounds::Cue::Win);
    GameSounds::Play(GameSounds::Cue::Click);
    const std::vector<std::string> expected = {"sounds/Throw", "sounds/Hop1", "sounds/Hop2", "sounds/Hop6", "sounds/Hop6", "sounds/Boost",
                                               "sounds/HoopPass", "sounds/BallLost", "sounds/Win", "sounds/Click"};
    std::vector<std::string> heard = clipsHeard();
    // The music has its own line in the trace, so it is taken out before the cues are compared in
    // order.
    heard.erase(std::remove(heard.begin(), heard.end(), "sounds/Music"), heard.end());
    EXPECT_EQ(heard, expected);
    // Click was played last and Win just before it, so the last two lines show a button channel
    // and a cue channel side by side.
    const auto lines = trace.ofType("sound");
    EXPECT_EQ(lines.back()["object"], "Buttons") << "buttons have their own channel";
    EXPECT_EQ(lines[lines.size() - 2]["object"], "Play");
}

// An empty optional leaves the setting unstored, so that the default is what gets tested.
struct SwitchCase {
    std::optional<int> soundOn;
    std::optional<int> musicOn;
    bool cuesHeard;
    bool musicHeard;
};
// In the printed case, -1 stands for a setting that is not stored.
std::ostream& operator<<(std::ostream& out, const SwitchCase& c) {
    return out << "SoundOn " << c.soundOn.value_or(-1) << ", MusicOn " << c.musicOn.value_or(-1);
}

class SoundSwitches : public GameSoundsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundSwitches, DecideWhatIsHeard) {
    const SwitchCase& c = GetParam();
    if (c.soundOn) engine::settings().setInt("SoundOn", *c.soundOn);
    if (c.musicOn) engine::settings().setInt("MusicOn", *c.musicOn);
    // The settings are written first, because this call is what makes the audio follow them.
    GameSounds::ApplySwitches();
    // Counted after the switches are applied, so a music line they may cause is not taken for the
    // cue.
    const std::size_t before = trace.ofType("sound").size();
    GameSounds::Play(GameSounds::Cue::Throw);
    EXPECT_EQ(trace.ofType("sound").size() - before, c.cuesHeard ? 1u : 0u);
    EXPECT_EQ(music().isPlaying(), c.musicHeard);
    EXPECT_EQ(engine::audio().busMuted(engine::AudioBus::Effects), !c.cuesHeard);
}

// With nothing stored both are heard. SoundOn 0 silences the music too, even with MusicOn 1, while
// MusicOn 0 leaves the cues alone. A SoundOn of 5 counts as off: it takes a 1, not just any value
// other than zero.
INSTANTIATE_TEST_SUITE_P(Cases, SoundSwitches,
                         ::testing::Values(SwitchCase{{}, {}, true, true}, SwitchCase{0, {}, false, false},
                                           SwitchCase{1, 0, true, false}, SwitchCase{0, 1, false, false},
                                           SwitchCase{5, 1, false, false}));

TEST_F(GameSoundsTest, TheSoundButtonSilencesAtOnceAndItsSecondPressIsHeard) {
    UI& ui = uitest::cloneUi(*this);
    engine::SceneObject& settings = uitest::child(ui.MenuScreen->object(), "Settings");
    engine::Button& sound = *uitest::child(settings, "Sound").getComponent<engine::Button>();
    sound.onPointerClick({});
    // Nothing was stored before, so the first press goes from the default, on, to a stored 0.
    EXPECT_EQ(engine::settings().getInt("SoundOn"), 0);
    EXPECT_FALSE(music().isPlaying());
    // This count is also the index of the first clip heard after the silence, and it is used that
    // way below.
    const std::size_t silent = clipsHeard().size();
    GameSounds::Play(GameSounds::Cue::Win);
    EXPECT_EQ(clipsHeard().size(), silent);
    sound.onPointerClick({});
    EXPECT_TRUE(music().isPlaying());
    const std::vector<std::string> heard = clipsHeard();
    // Fatal, since heard[silent] is read next; the two clips expected at least are the music and
    // the click.
    ASSERT_GE(heard.size(), silent + 2);
    EXPECT_EQ(heard[silent], "sounds/Music") << "the music comes back with the sound";
    // Click comes after Music, so the switch has taken effect by the time the press plays its own
    // cue.
    EXPECT_EQ(heard.back(), "sounds/Click") << "the press that turns the sound on is heard";
}

}  // namespace
