// The single place that knows the keys of the core game's saved progress. Every read and write goes
// straight to the stored settings; nothing is cached.
#pragma once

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
    static int GameStartTimes();
    static void GameStartTimes(int value);
    static int Money();
    static void Money(int value);

    // The throw power of the current level, under "{CurrentLevel}GiveUpPower"; 0 when none is stored.
    static float GiveUpPower();
    static void GiveUpPower(float value);
    static std::string GiveUpPowerKey();

    // On unless 0 is stored; writing it also sets the listener volume (1 or 0) at once.
    static bool MusicOn();
    static void MusicOn(bool on);

    static bool ControlToggle();
    static void ControlToggle(bool on);
};

}  // namespace Quorvik
