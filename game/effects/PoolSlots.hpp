// The cursor rule both effect pools share: the slot the next event plays, wrapping at the end.
#pragma once

#include "engine/scene/Object.hpp"

#include <vector>

namespace Quorvik {

// Wraps `index` back to 0 once it has passed the last slot and returns the effect there, or nullptr
// for an empty pool or an unset slot (the cursor then stays on it).
template <class Effect>
Effect* poolSlot(const std::vector<engine::Ref<Effect>>& effects, int& index) {
    if (index >= static_cast<int>(effects.size())) index = 0;
    if (effects.empty()) return nullptr;
    return effects[static_cast<size_t>(index)].get();
}

}  // namespace Quorvik
