// The entity world: entities with value components, filters over them, and their bookkeeping.
#pragma once

#include "engine/ecs/Entity.hpp"
#include "engine/ecs/FilterData.hpp"
#include "engine/ecs/Pool.hpp"

#include <cassert>
#include <memory>
#include <vector>

namespace engine::ecs {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A fresh entity with no components; freed ids are reused with a new generation.
    Entity newEntity();

    // Destroys every entity; the world is unusable afterwards and every handle fails the alive test.
    void destroy();
    bool isDestroyed() const { return destroyed_; }

    bool isAlive(const Entity& e) const;
    std::uint32_t generation(EntityId id) const { return entities_[static_cast<size_t>(id)].generation; }
    size_t aliveCount() const { return aliveCount_; }
    std::uint32_t serial() const { return serial_; }

    template <class T>
    T& get(EntityId id);  // get-or-add; id must name a live entity of this world
    template <class T>
    bool has(EntityId id) const;
    template <class T>
    void remove(EntityId id);
    void destroyEntity(EntityId id);
    std::vector<TypeId> componentTypes(EntityId id) const;
    // The same list written into `out` (cleared first), so a caller asking every frame keeps one buffer.
    void componentTypes(EntityId id, std::vector<TypeId>& out) const;
    int componentCount(EntityId id) const { return entities_[static_cast<size_t>(id)].components; }

    // Removes the component type from every entity (the one-frame removal point).
    void removeAll(TypeId type);

    // The shared filter over these include and exclude lists (created on first request).
    FilterData& filter(std::vector<TypeId> include, std::vector<TypeId> exclude);

    template <class T>
    Pool<T>& pool();

    // Looks up a live world by its serial; nullptr once destroyed. Handles ask on every alive test,
    // has and remove, so it is an indexed load rather than a map lookup.
    static World* bySerial(std::uint32_t serial) {
        if (serial >= worlds_.size()) return nullptr;
        World* w = worlds_[serial];
        return w && !w->destroyed_ ? w : nullptr;
    }

private:
    friend class FilterData;
    friend struct Entity;
    struct EntityData {
        std::uint32_t generation = 1;
        int components = 0;
        bool alive = false;
        bool destroying = false;
    };

    PoolBase* poolOf(TypeId type) const {
        return type < pools_.size() ? pools_[type].get() : nullptr;
    }
    template <class T>
    [[gnu::noinline]] Pool<T>& makePool();
    template <class T>
    [[gnu::noinline]] T& addComponent(EntityId id);
    void onAdded(EntityId id, TypeId type);
    void onRemoved(EntityId id, TypeId type);
    void eraseComponent(PoolBase& pool, EntityId id);

    std::vector<EntityData> entities_;
    std::vector<EntityId> freeIds_;
    std::vector<std::unique_ptr<PoolBase>> pools_;       // indexed by type id
    std::vector<TypeId> poolOrder_;                      // types in the order their pools were made
    std::vector<std::unique_ptr<FilterData>> filters_;
    std::vector<std::vector<FilterData*>> filtersByType_;  // filters whose lists mention the type
    size_t idCoverage_ = 0;  // every pool's sparse index covers at least this many ids
    size_t aliveCount_ = 0;
    std::uint32_t serial_ = 0;
    bool destroyed_ = false;

    // Every world ever made, by serial (0: none); a destroyed world's slot is null. Serials are never
    // reused, so a handle outliving its world can never reach a newer one.
    static inline std::vector<World*> worlds_;
};

// Component access is the hot path of every system: the common case (pool exists, component present)
// stays inline, the growing paths are out of line.
template <class T>
Pool<T>& World::pool() {
    const TypeId type = typeId<T>();
    if (type < pools_.size() && pools_[type]) [[likely]]
        return static_cast<Pool<T>&>(*pools_[type]);
    return makePool<T>();
}

template <class T>
Pool<T>& World::makePool() {
    const TypeId type = typeId<T>();
    if (pools_.size() <= type) {
        pools_.resize(type + 1);
        filtersByType_.resize(type + 1);
    }
    if (!pools_[type]) {
        pools_[type] = std::make_unique<Pool<T>>();
        pools_[type]->coverIds(idCoverage_);
        poolOrder_.push_back(type);
    }
    return static_cast<Pool<T>&>(*pools_[type]);
}

template <class T>
T& World::get(EntityId id) {
    const TypeId type = detail::typeIdIfAssigned<T>();  // a type never used yet falls to addComponent
    if (type < pools_.size()) [[likely]]
        if (PoolBase* base = pools_[type].get()) [[likely]]
            if (void* value = base->valueOf(id)) [[likely]]
                return *static_cast<T*>(value);
    return addComponent<T>(id);
}

template <class T>
T& World::addComponent(EntityId id) {
    Pool<T>& p = pool<T>();
    T& value = p.add(id);
    entities_[static_cast<size_t>(id)].components++;
    onAdded(id, p.type());  // touches filters only, never this pool's storage
    return value;
}

template <class T>
bool World::has(EntityId id) const {
    const PoolBase* p = poolOf(typeId<T>());
    return p && p->has(id);
}

template <class T>
void World::remove(EntityId id) {
    PoolBase* p = poolOf(typeId<T>());
    if (p && p->has(id)) eraseComponent(*p, id);
}

// Entity operations are defined here, where the world is complete.
inline World* Entity::world() const {
    World* w = World::bySerial(worldSerial);
    return w;
}
inline bool Entity::isAlive() const {
    const World* w = world();
    return w && w->isAlive(*this);
}
template <class T>
T& Entity::get() const {
    assert(isAlive() && "Entity::get on a handle that is not alive");
    // Alive implies its world's slot is set: the checked lookup is left to the assertion.
    return World::worlds_[worldSerial]->get<T>(id);
}
template <class T>
bool Entity::has() const {
    const World* w = world();
    return w && w->isAlive(*this) && w->has<T>(id);
}
template <class T>
void Entity::remove() const {
    if (World* w = world(); w && w->isAlive(*this)) w->remove<T>(id);
}
inline void Entity::destroy() const {
    if (World* w = world(); w && w->isAlive(*this)) w->destroyEntity(id);
}

}  // namespace engine::ecs
