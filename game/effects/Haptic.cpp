/*
 * Asks Android for haptic feedback by calling performHapticFeedback on the player's view through
 * the Java bridge. Do and DoDeath check the switch, then fetch a manager made on first use, which
 * keeps the constants and the view so that later calls need only the one Java call. The Try
 * variants wrap these two, turning a bridge error into false and tracing the outcome either way.
 */
#include "game/effects/Haptic.hpp"

#include "engine/platform/Trace.hpp"

namespace Quorvik {
namespace {
// Where the engine's Android player keeps its activity, and the activity its view.
constexpr const char* kFeedbackConstants = "android.view.HapticFeedbackConstants";
constexpr const char* kPlayerClass = "com.quorvik.engine.PlayerActivity";
constexpr const char* kCurrentActivity = "currentActivity";
// A JNI type descriptor: L, the class name with slashes, and a closing semicolon.
constexpr const char* kActivityType = "Landroid/app/Activity;";
constexpr const char* kPlayerView = "mPlayerView";
constexpr const char* kPlayerViewType = "Landroid/view/View;";

// Passes the result through, so the callers can trace and return in one step. A call made while
// feedback is switched off is traced too, as not delivered.
bool traced(const char* kind, bool performed) {
    if (engine::tracing()) engine::trace("haptic", {{"kind", kind}, {"delivered", performed}});
    return performed;
}
}  // namespace

Haptic::HapticFeedbackManager::HapticFeedbackManager(engine::JavaBridge& bridge) : _bridge(bridge) {
    const engine::JavaClass constants = bridge.openClass(kFeedbackConstants);
    HapticFeedbackConstantsKey = bridge.staticIntField(constants, "VIRTUAL_KEY");
    HapticFeedbackConstantsKeyDeath = bridge.staticIntField(constants, "LONG_PRESS");
    // These steps depend on each other: the class gives the current activity, and the activity
    // gives the view.
    const engine::JavaClass player = bridge.openClass(kPlayerClass);
    const engine::JavaObject activity = bridge.staticObjectField(player, kCurrentActivity, kActivityType);
    PlayerView = bridge.objectField(activity, kPlayerView, kPlayerViewType);
}

bool Haptic::HapticFeedbackManager::Execute() {
    return _bridge.callBooleanMethod(PlayerView, "performHapticFeedback", {HapticFeedbackConstantsKey});
}

bool Haptic::HapticFeedbackManager::ExecuteDeath() {
    return _bridge.callBooleanMethod(PlayerView, "performHapticFeedback", {HapticFeedbackConstantsKeyDeath});
}

Haptic::HapticFeedbackManager& Haptic::manager() {
    // Made only once its constructor has succeeded, so a failed look-up is tried again next time.
    if (!mHapticFeedbackManager)
        mHapticFeedbackManager = std::make_unique<HapticFeedbackManager>(_bridge ? *_bridge : engine::javaBridge());
    return *mHapticFeedbackManager;
}

bool Haptic::Do() {
    // Tested before manager(), so with feedback off the bridge is not touched and no look-up can
    // throw.
    if (!IsOn) return false;
    return manager().Execute();
}

bool Haptic::DoDeath() {
    if (!IsOn) return false;
    return manager().ExecuteDeath();
}

bool Haptic::TryDo() {
    try {
        return traced("virtual key", Do());
    } catch (const engine::JavaBridgeError&) {
        return traced("virtual key", false);
    }
}

bool Haptic::TryDoDeath() {
    try {
        return traced("long press", DoDeath());
    } catch (const engine::JavaBridgeError&) {
        return traced("long press", false);
    }
}

void Haptic::UseBridge(engine::JavaBridge* bridge) {
    _bridge = bridge;
    // The manager holds a reference to the bridge it was made with, so it is dropped here and the
    // next call builds one on the new bridge. Passing null goes back to the platform's bridge.
    mHapticFeedbackManager.reset();
}

void Haptic::Reset() { mHapticFeedbackManager.reset(); }

}  // namespace Quorvik
