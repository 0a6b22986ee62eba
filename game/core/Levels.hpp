// The ordered list of level scenes (a data asset).
#pragma once

#include "engine/scene/Reflection.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Quorvik {

struct Levels {
    std::vector<std::string> Scenes;  // scene names of the levels, in play order
    int SkipLevels = 0;               // read by no behaviour

    // Scenes[index]; an index outside the list is an error, as the list's own range check says.
    const std::string& operator[](int index) const { return Scenes.at(static_cast<size_t>(index)); }

    // The place of `scene` in the list (0 for the first level); nothing for a scene outside it.
    std::optional<int> PlaceOf(const std::string& scene) const {
        const auto it = std::find(Scenes.begin(), Scenes.end(), scene);
        if (it == Scenes.end()) return std::nullopt;
        return static_cast<int>(it - Scenes.begin());
    }

    static void describe(engine::Describe<Levels>& d) {
        d.field("Scenes", &Levels::Scenes).field("SkipLevels", &Levels::SkipLevels, {0, 1000});
    }
};

}  // namespace Quorvik
