// An entity handle: id, generation and the owning world. Copy it freely; test isAlive before use.
#pragma once

#include "engine/ecs/TypeInfo.hpp"

#include <cstdint>
#include <vector>

namespace engine::ecs {

class World;

struct Entity {
    std::int32_t id = -1;
    std::uint32_t generation = 0;
    std::uint32_t worldSerial = 0;  // 0: no world

    // Alive when the owning world exists and is not destroyed, the generation matches the world's
    // current one for this id, and the entity is not being destroyed. An empty handle is not alive.
    bool isAlive() const;
    World* world() const;

    template <class T>
    T& get() const;  // get-or-add: a newly added component is value-initialised (all zero)
    template <class T>
    bool has() const;
    template <class T>
    void remove() const;  // removing the last component destroys the entity
    void destroy() const;
    std::vector<TypeId> componentTypes() const;
    void componentTypes(std::vector<TypeId>& out) const;  // into a buffer the caller keeps; empty when gone

    bool operator==(const Entity&) const = default;
};

}  // namespace engine::ecs
