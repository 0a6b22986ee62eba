// The ordered list of level scenes (a data asset).
#pragma once

#include "engine/scene/Reflection.hpp"

#include <string>
#include <vector>

namespace Quorvik {

struct Levels {
    std::vector<std::string> Scenes;  // scene names of the levels, in play order
    int SkipLevels = 0;               // read by no behaviour

    // Scenes[index]; an index outside the list is an error, as the list's own range check says.
    const std::string& operator[](int index) const { return Scenes.at(static_cast<size_t>(index)); }

    static void describe(engine::Describe<Levels>& d) {
        d.field("Scenes", &Levels::Scenes).field("SkipLevels", &Levels::SkipLevels, {0, 1000});
    }
};

}  // namespace Quorvik
