// Easing curves in data files: a field of type Ease reads the curve's name ("InOutCubic") or its number.
// Every file that loads an Ease field must see this (the scene layer's enumeration codec reads it).
#pragma once

#include "engine/anim/Easing.hpp"
#include "engine/scene/Reflection.hpp"

#include <string>
#include <utility>
#include <vector>

namespace engine {

template <>
struct EnumNames<Ease> {
    static std::vector<std::pair<std::string, Ease>> list() {
        std::vector<std::pair<std::string, Ease>> names;
        for (int i = 0; i < kEaseCount; ++i) names.emplace_back(std::string(easeName(Ease(i))), Ease(i));
        return names;
    }
};

}  // namespace engine
