/*
 * Builds the one shared registry on the first uiRegistry() call.
 */
#include "engine/ui/UiRegistry.hpp"

namespace engine::detail {

UiRegistry& uiRegistry() {
    static UiRegistry registry;
    return registry;
}

}  // namespace engine::detail
