// The game's enumerations (all 32-bit, values as stored and traced).
#pragma once

#include "engine/scene/Reflection.hpp"

#include <cstdint>

namespace Quorvik {

// The numbers are stored, so renumbering would change what existing data means; a new state takes
// the next free value.
enum class GameState : std::int32_t { BeforePlay = 0, Play = 1, Win = 2, Lose = 3 };
enum class LevelType : std::int32_t { Balls = 0, Blade = 1, Water = 2, PopIt = 3 };
enum class TriggerEventType : std::int32_t { Enter = 0, Stay = 1, Exit = 2 };
// Values 0 to 2 line up with DirectionType; OnPointerClick (3) has no counterpart there.
enum class TapType : std::int32_t { OnBeginDrag = 0, OnDrag = 1, OnEndDrag = 2, OnPointerClick = 3 };
enum class DirectionType : std::int32_t { OnBegin = 0, OnDrag = 1, OnEndDrag = 2 };
enum class PlayerState : std::int32_t { Idle = 0 };

const char* toString(GameState state);

}  // namespace Quorvik

// Specialised at global scope, since a template of namespace engine cannot be specialised from
// inside Quorvik.
template <>
struct engine::EnumNames<Quorvik::GameState> {
    static std::vector<std::pair<std::string, Quorvik::GameState>> list() {
        using enum Quorvik::GameState;
        // A new state needs its pair here too; the compiler does not notice a missing one.
        return {{"BeforePlay", BeforePlay}, {"Play", Play}, {"Win", Win}, {"Lose", Lose}};
    }
};

template <>
struct engine::EnumNames<Quorvik::LevelType> {
    static std::vector<std::pair<std::string, Quorvik::LevelType>> list() {
        using enum Quorvik::LevelType;
        return {{"Balls", Balls}, {"Blade", Blade}, {"Water", Water}, {"PopIt", PopIt}};
    }
};
