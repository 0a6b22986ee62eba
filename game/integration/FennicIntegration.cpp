/*
 * Gives the installation a lasting random id and stamps it on the level events. The component's
 * awake claims the single instance and loads or creates the id, and the two Raise methods then go
 * through record. The store pointer is shared by the whole file and is not owned here, so it must
 * outlive its use or be reset with setStore(nullptr).
 */
#include "game/integration/FennicIntegration.hpp"

#include "engine/platform/AnalyticsStore.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/platform/Trace.hpp"

#include <cstdio>
#include <random>

namespace Quorvik {
namespace {
constexpr const char* kUserIdKey = "FennicUserId";
engine::AnalyticsStore* gStore = nullptr;

std::string newUserId() {
    // A random version-4 style id; it only has to tell this installation from others.
    std::random_device device;
    std::mt19937_64 bits(device());
    char text[40];
    const auto a = bits(), b = bits();
    // The fixed 4 marks the version, and 0x8000 over 14 random bits makes the fourth group start
    // with 8, 9, a or b. The text is 36 characters and its terminator, which fits the 40.
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xfff),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3fff)), static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return text;
}
}  // namespace

engine::Ref<FennicIntegration> FennicIntegration::instance;

const char* toString(LevelFinishedResult result) {
    switch (result) {
        case LevelFinishedResult::win: return "win";
        case LevelFinishedResult::lose: return "lose";
        case LevelFinishedResult::manual_restart: return "manual_restart";
    }
    // Reached for a number cast to the enum that matches none of its values.
    return "unknown";
}

void FennicIntegration::setStore(engine::AnalyticsStore* store) { gStore = store; }

// The instance is claimed in awake, not here; this just puts the component on an object of the
// persistent scene.
FennicIntegration& FennicIntegration::ensureInstance() {
    if (FennicIntegration* existing = instance.get()) return *existing;
    engine::SceneObject& holder = engine::scenes().persistentScene().createObject("FennicIntegration");
    return holder.addComponent<FennicIntegration>();
}

void FennicIntegration::awake() {
    // The return matters as much as the destroy: the extra component must not replace the instance
    // or touch the stored id.
    if (instance && instance.get() != this) {
        // One integration per game: a second one (a scene that carries its own) leaves.
        engine::scenes().destroy(*this);
        return;
    }
    instance = this;
    engine::scenes().dontDestroyOnLoad(object());
    _userId = engine::settings().getString(kUserIdKey, "");
    // Stored at once, so that the next launch reads the same id instead of making another.
    if (_userId.empty()) {
        _userId = newUserId();
        engine::settings().setString(kUserIdKey, _userId);
    }
}

void FennicIntegration::record(const std::string& event, const std::string& level, const std::string& result, int playTime) {
    if (gStore) gStore->append({engine::isoTimeNow(), _userId, event, level, result, playTime});
    nlohmann::json fields{{"event", event}, {"level", level}, {"playTime", playTime}};
    // A level start has no result: the trace shows null, while the stored row keeps the empty
    // string.
    fields["result"] = result.empty() ? nlohmann::json(nullptr) : nlohmann::json(result);
    engine::trace("analytics", fields);
}

void FennicIntegration::RaiseLevelStartEvent(const std::string& level_id) { record("level_start", level_id, "", 0); }

void FennicIntegration::RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result, std::int32_t playTime) {
    record("level_finished", level_id, toString(result), playTime);
}

}  // namespace Quorvik
