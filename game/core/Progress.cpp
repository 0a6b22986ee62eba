/*
 * Keeps the player's progress as key-value pairs in the engine's settings, with a fallback for a
 * key that was never stored. Plain setters overwrite, while the win, level and skin steps pass
 * updateInt a function that works out the new value from the stored one. The throw power's key is
 * built from the saved level counter, the best stars' key from an index the caller passes.
 */
#include "game/core/Progress.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/platform/Settings.hpp"

#include <climits>

namespace Quorvik {
namespace {
// These strings are the stored names: changing one makes existing saves read as their defaults.
constexpr const char* kCurrentLevel = "CurrentLevel";
constexpr const char* kCurrentSkin = "CurrentSkin";
constexpr const char* kWins = "Wins";
constexpr const char* kGameStartTimes = "GameStartTimes";
constexpr const char* kMoney = "Money";
constexpr const char* kMusicOn = "MusicOn";
constexpr const char* kControlToggle = "DebugControlToggle";
}  // namespace

int Progress::CurrentLevel() { return engine::settings().getInt(kCurrentLevel, 0); }
void Progress::CurrentLevel(int value) { engine::settings().setInt(kCurrentLevel, value); }
int Progress::CurrentSkin() { return engine::settings().getInt(kCurrentSkin, 0); }
void Progress::CurrentSkin(int value) { engine::settings().setInt(kCurrentSkin, value); }
int Progress::Wins() { return engine::settings().getInt(kWins, 0); }
void Progress::Wins(int value) { engine::settings().setInt(kWins, value); }
int Progress::AddWin() {
    const auto wins = engine::settings().updateInt(kWins, 0, [](int w) { return w < INT_MAX ? w + 1 : w; });
    // When updateInt gives no value, the count is read back, so the caller still gets a number.
    return wins.value_or(Wins());
}

int Progress::AdvanceLevel(int levelCount) {
    const auto level = engine::settings().updateInt(kCurrentLevel, 0, [levelCount](int l) {
        if (l < INT_MAX) return l + 1;
        // With 10 levels, 2147483647 % 10 is 7, so the counter becomes 8, the level after 7. A
        // count of zero or less would break the modulo, so it restarts at 0.
        return levelCount > 0 ? l % levelCount + 1 : 0;
    });
    return level.value_or(CurrentLevel());
}

int Progress::StepSkin(const std::function<int(int current)>& next) {
    return engine::settings().updateInt(kCurrentSkin, 0, next).value_or(CurrentSkin());
}

bool Progress::KeptForThisSessionOnly() { return engine::settings().keepsChangesOnlyInMemory(); }

int Progress::GameStartTimes() { return engine::settings().getInt(kGameStartTimes, 0); }
void Progress::GameStartTimes(int value) { engine::settings().setInt(kGameStartTimes, value); }
int Progress::Money() { return engine::settings().getInt(kMoney, 0); }
void Progress::Money(int value) { engine::settings().setInt(kMoney, value); }

std::string Progress::GiveUpPowerKey() {
    // The stored level counter, not the wrapped scene index: a scene met again later has its own power.
    return std::to_string(CurrentLevel()) + "GiveUpPower";
}
// The key follows the level counter at the moment of the call: after AdvanceLevel moves 4 to 5,
// this reads "5GiveUpPower", so a power meant for level 4 must be written before that.
float Progress::GiveUpPower() { return engine::settings().getFloat(GiveUpPowerKey(), 0.f); }
void Progress::GiveUpPower(float value) { engine::settings().setFloat(GiveUpPowerKey(), value); }

std::string Progress::BestStarsKey(int levelIndex) { return std::to_string(levelIndex) + "BestStars"; }
int Progress::BestStars(int levelIndex) { return engine::settings().getInt(BestStarsKey(levelIndex), 0); }
int Progress::RecordStars(int levelIndex, int stars) {
    const int best = BestStars(levelIndex);
    // A tie or a lower result writes nothing, so a first result of 0 stars leaves no key behind.
    if (stars <= best) return best;
    engine::settings().setInt(BestStarsKey(levelIndex), stars);
    return stars;
}

// Only a stored 1 reads as on, unlike ControlToggle, where every nonzero value does.
bool Progress::MusicOn() { return engine::settings().getInt(kMusicOn, 1) == 1; }
void Progress::MusicOn(bool on) {
    engine::settings().setInt(kMusicOn, on ? 1 : 0);
    engine::audio().setListenerVolume(on ? 1.f : 0.f);
}

bool Progress::ControlToggle() { return engine::settings().getInt(kControlToggle, 0) != 0; }
void Progress::ControlToggle(bool on) { engine::settings().setInt(kControlToggle, on ? 1 : 0); }

}  // namespace Quorvik
