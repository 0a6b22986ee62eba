// The phone's own view feedback, asked of Android through the Java bridge: a key tap (Do) and a long
// press (DoDeath). The bridge look-ups happen once, on the first call, and are kept for the process.
// Off Android the bridge has no view: the look-ups throw the bridge's JavaBridgeError, nothing is kept,
// and the next call tries again. A caller that may run there catches it (TryDo, TryDoDeath do, and
// answer false).
#pragma once

#include "engine/platform/JavaBridge.hpp"

#include <memory>

namespace Quorvik {

class Haptic {
public:
    Haptic() = delete;

    static inline bool IsOn = true;

    // True when Android performed the feedback. Throws engine::JavaBridgeError when the bridge fails.
    static bool Do();
    static bool DoDeath();
    // The same, with a failing bridge read as "not performed"; each call is a "haptic" trace line.
    static bool TryDo();
    static bool TryDoDeath();

    class HapticFeedbackManager {
    public:
        // The six look-ups, in order; throws what the bridge throws.
        explicit HapticFeedbackManager(engine::JavaBridge& bridge);
        bool Execute();
        bool ExecuteDeath();

        int HapticFeedbackConstantsKey = 0;
        int HapticFeedbackConstantsKeyDeath = 0;
        engine::JavaObject PlayerView;

    private:
        engine::JavaBridge& _bridge;
    };

    // Which bridge the manager is made with (tests hand in a double); the platform's by default.
    static void UseBridge(engine::JavaBridge* bridge);
    // Forgets the manager, so that the next call looks everything up again (tests).
    static void Reset();
    static const HapticFeedbackManager* Manager() { return mHapticFeedbackManager.get(); }

private:
    static HapticFeedbackManager& manager();
    static inline std::unique_ptr<HapticFeedbackManager> mHapticFeedbackManager;
    static inline engine::JavaBridge* _bridge = nullptr;
};

}  // namespace Quorvik
