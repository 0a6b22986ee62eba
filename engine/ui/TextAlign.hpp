// How text sits in its box: horizontally left, centre or right; vertically top, middle or bottom.
#pragma once

#include "engine/scene/Reflection.hpp"

namespace engine {

enum class TextAlign { Left, Centre, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

template <>
struct EnumNames<TextAlign> {
    static std::vector<std::pair<std::string, TextAlign>> list() {
        return {{"Left", TextAlign::Left}, {"Centre", TextAlign::Centre}, {"Center", TextAlign::Centre},
                {"Right", TextAlign::Right}};
    }
};

template <>
struct EnumNames<TextVerticalAlign> {
    static std::vector<std::pair<std::string, TextVerticalAlign>> list() {
        return {{"Top", TextVerticalAlign::Top}, {"Middle", TextVerticalAlign::Middle},
                {"Bottom", TextVerticalAlign::Bottom}};
    }
};

}  // namespace engine
