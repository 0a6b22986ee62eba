/*
 * Finds overlapping flat colliders by testing every pair once per step, then compares the result
 * with the previous step's set, calling exits first and enters after. Callbacks may remove
 * colliders, so the pair loops walk local sets and look both colliders up again before each
 * object's round of calls.
 */
#include "engine/physics/Physics2D.hpp"

#include "engine/physics/Collider2D.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <algorithm>

namespace engine {
namespace {

// Every component of the object, checked before each call: a callback may switch anything off.
template <class Call>
void tell(Collider2D& self, Collider2D& other, Call call) {
    SceneObject& o = self.object();
    // The count is taken once, so components that a callback adds are not called this round; the
    // second test in the loop covers a list that has shrunk.
    const size_t count = o.components().size();
    for (size_t i = 0; i < count && i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (!o.activeInHierarchy() || o.isDestroyed() || c->isDestroyed()) return;
        call(*c, other);
    }
}

}  // namespace

Physics2D& physics2d() {
    static Physics2D p;
    return p;
}

void Physics2D::add(Collider2D& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end()) colliders_.push_back(&collider);
}

void Physics2D::remove(Collider2D& collider) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
    for (auto it = touching_.begin(); it != touching_.end();)
        it = (it->first == &collider || it->second == &collider) ? touching_.erase(it) : std::next(it);
}

void Physics2D::step() {
    std::set<std::pair<Collider2D*, Collider2D*>> now;
    const std::vector<Collider2D*> colliders = colliders_;
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            Collider2D* a = colliders[i];
            Collider2D* b = colliders[j];
            // The earlier registered collider comes first, and remove() keeps the order of the
            // rest, so a lasting pair has the same key in both steps.
            if ((a->isTrigger || b->isTrigger) && &a->object() != &b->object() && a->overlaps(*b)) now.insert({a, b});
        }
    // touching_ is replaced before any callback runs, so a remove() made inside one edits the new
    // state.
    const auto previous = std::exchange(touching_, now);
    // Compares addresses without dereferencing c, so it can be asked about a collider that has
    // left.
    auto alive = [this](Collider2D* c) { return std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end(); };
    for (const auto& [a, b] : previous)
        if (!now.count({a, b}) && alive(a) && alive(b)) {
            tell(*a, *b, [](Component& c, Collider2D& other) { c.onTriggerExit2D(other); });
            // The calls just made may have removed either collider.
            if (alive(a) && alive(b)) tell(*b, *a, [](Component& c, Collider2D& other) { c.onTriggerExit2D(other); });
        }
    for (const auto& [a, b] : now)
        if (!previous.count({a, b}) && alive(a) && alive(b)) {
            tell(*a, *b, [](Component& c, Collider2D& other) { c.onTriggerEnter2D(other); });
            if (alive(a) && alive(b)) tell(*b, *a, [](Component& c, Collider2D& other) { c.onTriggerEnter2D(other); });
        }
}

void Physics2D::reset() {
    colliders_.clear();
    touching_.clear();
}

}  // namespace engine
