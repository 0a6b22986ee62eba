/*
 * Loads the current level as the boot scene wakes, and can wipe the stored settings once.
 */
#include "game/core/Boot.hpp"

#include "engine/platform/Settings.hpp"
#include "game/core/Helper.hpp"
#include "game/core/StaticData.hpp"

namespace Quorvik {

void Boot::describe(engine::Describe<Boot>& d) { d.field("StaticData", &Boot::StaticData); }

void Boot::awake() {
    // Without StaticData or its Levels no load is requested.
    if (StaticData && StaticData->Levels) Helper::LoadCurrentLevel(*StaticData->Levels);
}

void DestroyStoredSettings::describe(engine::Describe<DestroyStoredSettings>& d) {
    d.field("destroyStoredSettings", &DestroyStoredSettings::destroyStoredSettings);
}

void DestroyStoredSettings::onEnable() {
    if (_done) return;
    // Set before the flag is read, so a first enabling with the flag off also uses up the only
    // chance.
    _done = true;
    if (destroyStoredSettings) engine::settings().deleteAll();
}

}  // namespace Quorvik
