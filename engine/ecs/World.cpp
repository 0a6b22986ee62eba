/*
 * Keeps entities, their component pools and the filters over them in step. Component removals here
 * go through eraseComponent, which changes the pool first and then has the filters re-check the
 * entity against the pools. A freed id is reused under a higher generation, which tells old
 * handles from new ones. A filter that is being iterated only queues its changes, and the last
 * unlock applies them.
 */
#include "engine/ecs/World.hpp"

#include <algorithm>
#include <stdexcept>

namespace engine::ecs {

World::World() {
    if (worlds_.empty()) worlds_.push_back(nullptr);  // serial 0 is the empty handle's
    serial_ = static_cast<std::uint32_t>(worlds_.size());
    worlds_.push_back(this);
}

World::~World() {
    if (!destroyed_) destroy();
    // The slot is cleared, not erased: serials are positions in worlds_, and erasing would shift
    // those of later worlds.
    worlds_[serial_] = nullptr;
}

Entity World::newEntity() {
    EntityId id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = static_cast<EntityId>(entities_.size());
        entities_.emplace_back();
        if (entities_.size() > idCoverage_) {
            // Grows with the entity list's capacity, so this runs a logarithmic number of times.
            idCoverage_ = entities_.capacity();
            // Filter::get indexes the sparse list by id without a bounds check, so the pools must
            // cover an id before it is handed out.
            for (TypeId type : poolOrder_) pools_[type]->coverIds(idCoverage_);
        }
    }
    EntityData& data = entities_[static_cast<size_t>(id)];
    data.alive = true;
    data.destroying = false;
    // The count is tested only after a removal, so a new entity stays alive with no components
    // yet. The generation is left alone, as it was raised when the id was freed.
    data.components = 0;
    ++aliveCount_;
    return Entity{id, data.generation, serial_};
}

bool World::isAlive(const Entity& e) const {
    if (destroyed_ || e.worldSerial != serial_ || e.id < 0 || static_cast<size_t>(e.id) >= entities_.size())
        return false;
    const EntityData& data = entities_[static_cast<size_t>(e.id)];
    return data.alive && !data.destroying && data.generation == e.generation;
}

void World::eraseComponent(PoolBase& pool, EntityId id) {
    // The pool must change before onRemoved, because the filters decide membership by asking the
    // pools.
    pool.erase(id);
    EntityData& data = entities_[static_cast<size_t>(id)];
    --data.components;
    onRemoved(id, pool.type());
    // destroyEntity does this bookkeeping itself after its loop. Without the `destroying` test the
    // id would be freed twice and two new entities could share it.
    if (data.components == 0 && !data.destroying) {
        // An entity without components does not exist.
        data.alive = false;
        ++data.generation;
        freeIds_.push_back(id);
        --aliveCount_;
    }
}

void World::destroyEntity(EntityId id) {
    EntityData& data = entities_[static_cast<size_t>(id)];
    if (!data.alive || data.destroying) return;
    data.destroying = true;
    for (TypeId type : poolOrder_) {
        PoolBase& p = *pools_[type];
        // An entity can join a filter briefly here, when an excluded type goes before an included
        // one; removing the included type takes it out again.
        if (p.has(id)) eraseComponent(p, id);
    }
    data.destroying = false;
    data.alive = false;
    ++data.generation;
    freeIds_.push_back(id);
    --aliveCount_;
}

std::vector<TypeId> World::componentTypes(EntityId id) const {
    std::vector<TypeId> types;
    componentTypes(id, types);
    return types;
}

void World::componentTypes(EntityId id, std::vector<TypeId>& out) const {
    out.clear();
    for (TypeId type : poolOrder_)
        if (pools_[type]->has(id)) out.push_back(type);
}

// Removes from the back, so the pool has no last value to move into a gap. An entity whose only
// component this was ceases to exist.
void World::removeAll(TypeId type) {
    PoolBase* p = poolOf(type);
    if (!p) return;
    while (p->size() > 0) eraseComponent(*p, p->owners().back());
}

FilterData& World::filter(std::vector<TypeId> include, std::vector<TypeId> exclude) {
    // Membership is re-evaluated when an included or excluded type changes on an entity, and a
    // newcomer is found through an included type's pool: without one, nobody could ever join.
    if (include.empty())
        throw std::invalid_argument("engine::ecs::World::filter: a filter needs at least one included type");
    // Sorted so that the same types in another order find the same filter: {3, 1} and {1, 3} both
    // become {1, 3}.
    std::sort(include.begin(), include.end());
    std::sort(exclude.begin(), exclude.end());
    for (auto& f : filters_)
        if (f->sameLists(include, exclude)) return *f;
    TypeId maxType = 0;
    for (TypeId t : include) maxType = std::max(maxType, t);
    for (TypeId t : exclude) maxType = std::max(maxType, t);
    if (filtersByType_.size() <= maxType) filtersByType_.resize(maxType + 1);
    // Makes the pool lookup below valid for a type no entity has carried yet; its slot is then
    // null.
    if (pools_.size() <= maxType) pools_.resize(maxType + 1);
    // Held by pointer, so the references returned here stay valid when filters_ grows.
    filters_.push_back(std::make_unique<FilterData>(*this, include, exclude));
    FilterData* f = filters_.back().get();
    for (TypeId t : include) filtersByType_[t].push_back(f);
    // Excluded types are listed too, since gaining one ends membership and losing one can start
    // it.
    for (TypeId t : exclude) filtersByType_[t].push_back(f);
    // Entities that already match join at once.
    if (!include.empty() && pools_[include.front()]) {
        // One included pool is enough to search, as a match must carry all the included types;
        // refresh checks the others.
        for (EntityId id : pools_[include.front()]->owners()) f->refresh(id);
    }
    return *f;
}

void World::onAdded(EntityId id, TypeId type) {
    if (type < filtersByType_.size())
        for (FilterData* f : filtersByType_[type]) f->refresh(id);
}

void World::onRemoved(EntityId id, TypeId type) {
    if (type < filtersByType_.size())
        for (FilterData* f : filtersByType_[type]) f->refresh(id);
}

void World::destroy() {
    if (destroyed_) return;
    // Entities go the usual way, so the filters hear of each removal. Later calls return early,
    // and isAlive is false for every handle from then on.
    for (size_t id = 0; id < entities_.size(); ++id)
        if (entities_[id].alive) destroyEntity(static_cast<EntityId>(id));
    destroyed_ = true;
}

std::vector<TypeId> Entity::componentTypes() const {
    std::vector<TypeId> types;
    componentTypes(types);
    return types;
}

void Entity::componentTypes(std::vector<TypeId>& out) const {
    out.clear();
    const World* w = world();
    if (w && w->isAlive(*this)) w->componentTypes(id, out);
}

// --- FilterData ---------------------------------------------------------------------------------

FilterData::FilterData(World& world, std::vector<TypeId> include, std::vector<TypeId> exclude)
    : world_(world), worldSerial_(world.serial()), include_(std::move(include)), exclude_(std::move(exclude)) {}

bool FilterData::matches(EntityId id) const {
    const auto& data = world_.entities_[static_cast<size_t>(id)];
    if (!data.alive) return false;
    for (TypeId t : include_) {
        const PoolBase* p = world_.poolOf(t);
        // A missing pool means that no entity has the type: fatal for an included type, harmless
        // for an excluded one below.
        if (!p || !p->has(id)) return false;
    }
    for (TypeId t : exclude_) {
        const PoolBase* p = world_.poolOf(t);
        if (p && p->has(id)) return false;
    }
    return true;
}

void FilterData::refresh(EntityId id) {
    if (locks_ > 0) {
        pending_.push_back(id);
        // Marked in place, since a running iteration walks members_ by address. Id 5 becomes
        // 0x80000005, which is negative, and masking with kIdBits gives 5 back.
        if (contains(id)) members_[static_cast<size_t>(index_[static_cast<size_t>(id)])].id |= ~kIdBits;
        return;
    }
    const bool want = matches(id);
    if (want && !contains(id)) add(id);
    else if (!want && contains(id)) erase(id);
}

void FilterData::add(EntityId id) {
    const auto index = static_cast<size_t>(id);
    if (index_.size() <= index) index_.resize(index + 1, -1);
    index_[index] = static_cast<std::int32_t>(members_.size());
    members_.push_back({id, world_.entities_[index].generation});
}

void FilterData::erase(EntityId id) {
    const auto slot = static_cast<size_t>(index_[static_cast<size_t>(id)]);
    const size_t last = members_.size() - 1;
    // The last member fills the gap, so order is not kept: erasing 4 from 4, 7, 9 leaves 9, 7 and
    // sets index_[9] to 0. The moved id is used as an index and so must carry no mark.
    if (slot != last) {
        members_[slot] = members_[last];
        index_[static_cast<size_t>(members_[slot].id)] = static_cast<std::int32_t>(slot);
    }
    members_.pop_back();
    index_[static_cast<size_t>(id)] = -1;
}

void FilterData::unlock() {
    // Iterations over one filter can nest; only the outermost end applies the changes.
    if (--locks_ > 0) return;
    // A separate pass, because erase may move any member and needs its plain id.
    for (EntityId id : pending_)
        if (contains(id)) members_[static_cast<size_t>(index_[static_cast<size_t>(id)])].id &= kIdBits;
    // Apply what changed during the iteration. An id destroyed and reused meanwhile is re-evaluated
    // as the entity it is now; a stale member of an old generation is dropped first.
    for (size_t i = 0; i < pending_.size(); ++i) {
        const EntityId id = pending_[i];
        // If id 5 was a member at generation 2 and matches again at generation 3, the checks below
        // alone would see nothing to do and keep the old generation.
        if (contains(id) && members_[static_cast<size_t>(index_[static_cast<size_t>(id)])].generation !=
                                world_.entities_[static_cast<size_t>(id)].generation)
            erase(id);
        // An id may be queued several times; after the first pass membership is already right and
        // the repeats change nothing.
        const bool want = matches(id);
        if (want && !contains(id)) add(id);
        else if (!want && contains(id)) erase(id);
    }
    pending_.clear();
}

const FilterData::Member* FilterData::firstLiveFrom(const Member* at, const Member* end) const {
    // An entity destroyed during the iteration is not handed out again (its id may even be reused).
    for (; at != end; ++at) {
        if (at->id >= 0) break;
        // A mark says only that the entity changed. One that lost a component but lives on is
        // still handed out; a reused id fails on the generation.
        const auto& data = world_.entities_[static_cast<size_t>(at->id & kIdBits)];
        if (data.alive && data.generation == at->generation) break;
    }
    return at;
}

}  // namespace engine::ecs
