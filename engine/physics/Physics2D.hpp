// The 2D trigger service: which flat colliders overlap, step by step. The frame calls step() after the
// 3D contacts of each fixed step. A pair that starts to overlap (at least one side a trigger) calls
// onTriggerEnter2D(other) on every component of each object; a pair that stops, onTriggerExit2D. A
// collider switched off ends its pairs without calls. Pairs are told in the order their colliders were
// switched on, so a scene replays the same.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace engine {

class Collider2D;

class Physics2D {
public:
    void step();
    void reset();

private:
    friend class Collider2D;
    void add(Collider2D& collider);
    void remove(Collider2D& collider);

    std::vector<Collider2D*> colliders_;                 // in the order they were switched on
    std::set<std::pair<Collider2D*, Collider2D*>> touching_;  // ordered as in colliders_
};

Physics2D& physics2d();

}  // namespace engine
