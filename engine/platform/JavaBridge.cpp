#include "engine/platform/JavaBridge.hpp"

#include "engine/platform/DesktopJavaBridge.hpp"

namespace engine {

JavaBridge& javaBridge() {
    // The one place that picks the platform's implementation: a phone build returns its own here.
    static DesktopJavaBridge instance;
    return instance;
}

}  // namespace engine
