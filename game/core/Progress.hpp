// The single place that knows the keys of the core game's saved progress. Every read and write goes
// straight to the stored settings; nothing is cached.
#pragma once

#include <functional>
#include <string>

namespace Quorvik {

class Progress {
public:
    Progress() = delete;

    static int CurrentLevel();
    static void CurrentLevel(int value);
    static int CurrentSkin();
    static void CurrentSkin(int value);
    static int Wins();
    static void Wins(int value);
    // A win, counted in the store itself so that game instances sharing it count every one; the count
    // stops at the largest int instead of wrapping. Returns the new count.
    static int AddWin();
    // The saved level moves on by one. At the largest int it steps back by whole rounds of the
    // `levelCount` levels, so the next level is still the one after, and the counter never goes negative.
    static int AdvanceLevel(int levelCount);
    // The stored skin moved by `step` with `next(current, step)` in one transaction, as the counters above.
    static int StepSkin(const std::function<int(int current)>& next);
    // Whether the progress made in this session is kept for it only: the stored settings could not be
    // written (a folder that cannot be written, another program holding the file).
    static bool KeptForThisSessionOnly();
    static int GameStartTimes();
    static void GameStartTimes(int value);
    static int Money();
    static void Money(int value);

    // The throw power of the current level, under "{CurrentLevel}GiveUpPower"; 0 when none is stored.
    static float GiveUpPower();
    static void GiveUpPower(float value);
    static std::string GiveUpPowerKey();

    // The most stars won on the level at `levelIndex` of the level list (0 to 3), under
    // "{levelIndex}BestStars": the scene's list position, so a level replayed on a later round of the
    // list keeps its one best.
    static int BestStars(int levelIndex);
    // Stores `stars` when it beats the best so far; returns the best.
    static int RecordStars(int levelIndex, int stars);
    static std::string BestStarsKey(int levelIndex);

    // On unless 0 is stored; writing it also sets the listener volume (1 or 0) at once.
    static bool MusicOn();
    static void MusicOn(bool on);

    static bool ControlToggle();
    static void ControlToggle(bool on);
};

}  // namespace Quorvik
