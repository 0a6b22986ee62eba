// Systems and their filter fields.
//
// A system is a class with an init step, a run step or both (IInitSystem, IRunSystem). Its filters are
// fields declared as `ecs::Filter<ecs::Inc<A, B>, ecs::Exc<C>> _filter{this};`: the group fills them
// with the world's filter when it initialises, before any init step runs. One iteration reads
// `for (ecs::Entity e : _filter.iterate()) { ... }`; membership changes it causes wait for its end.
// In a hot loop, `_filter.get<A>(e)` reads an included component without the handle's lookups.
#pragma once

#include "engine/ecs/World.hpp"

#include <array>
#include <cassert>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine::ecs {

template <class... T>
struct Inc {};
template <class... T>
struct Exc {};

class FilterField;
class Injector;

class ISystem {
public:
    virtual ~ISystem() = default;
    // Fills the system's shared-object fields by their types; the default takes none.
    virtual void inject(Injector&) {}

private:
    friend class FilterField;
    friend class SystemGroup;
    std::vector<FilterField*> filterFields_;
};

class IInitSystem : public virtual ISystem {
public:
    virtual void init() = 0;
};
class IRunSystem : public virtual ISystem {
public:
    virtual void run() = 0;
};
class IDestroySystem : public virtual ISystem {
public:
    virtual void destroy() = 0;
};

class FilterField {
public:
    explicit FilterField(ISystem* owner) { owner->filterFields_.push_back(this); }
    virtual ~FilterField() = default;
    FilterField(const FilterField&) = delete;
    FilterField& operator=(const FilterField&) = delete;

    virtual void bind(World& world) = 0;

    // Everything below needs the field bound (SystemGroup::init does it).
    FilterData& data() const {
        assert(data_ && "filter field used before its group's init");
        return *data_;
    }
    bool isBound() const { return data_ != nullptr; }
    size_t count() const { return data().count(); }
    bool empty() const { return data().count() == 0; }
    FilterData::Range iterate() const { return data().iterate(); }

protected:
    FilterData* data_ = nullptr;
};

template <class IncList, class ExcList = Exc<>>
class Filter;

template <class... I, class... E>
class Filter<Inc<I...>, Exc<E...>> final : public FilterField {
public:
    using FilterField::FilterField;
    ~Filter() override { release(); }

    void bind(World& world) override {
        release();
        data_ = &world.filter({typeId<I>()...}, {typeId<E>()...});
        world_ = &world;
        (world.pool<I>().attach(views_[indexOf<I>()]), ...);
    }

    // One of the included components of an entity of this filter's world: what e.get<T>() returns,
    // read through the pool's sparse index the filter keeps at hand instead of the handle's world and
    // pool lookups. For the hot loops over many members; an entity that lost T during the iteration
    // gets it re-added, as e.get<T>() would.
    template <class T>
    T& get(Entity e) const {
        static_assert((std::is_same_v<T, I> || ...), "Filter::get: T is not one of the filter's included types");
        assert(world_ && "filter field used before its group's init");
        assert(e.isAlive() && e.worldSerial == world_->serial() && "Filter::get on a handle not alive in its world");
        if (void* value = views_[indexOf<T>()].sparse[static_cast<size_t>(e.id)]) [[likely]]
            return *static_cast<T*>(value);
        return readd<T>(e.id);
    }

private:
    // The position of T in the included list.
    template <class T>
    static constexpr size_t indexOf() {
        constexpr bool same[] = {std::is_same_v<T, I>...};
        for (size_t i = 0; i < sizeof...(I); ++i)
            if (same[i]) return i;
        return 0;
    }
    // Kept out of the loops that call get: the rare case of a member that lost T meanwhile.
    template <class T>
    [[gnu::noinline, gnu::cold]] T& readd(EntityId id) const {
        return world_->get<T>(id);
    }
    void release() {
        for (PoolView& view : views_)
            if (view.pool) view.pool->detach(view);
    }

    World* world_ = nullptr;
    std::array<PoolView, sizeof...(I)> views_{};
};

// The shared objects registered with a group, looked up by their static type.
class Injector {
public:
    explicit Injector(World& world) : world_(world) {}

    template <class T>
    void add(T* object) {
        objects_[std::type_index(typeid(T))] = object;
    }
    template <class T>
    void fill(T*& field) const {
        auto it = objects_.find(std::type_index(typeid(T)));
        if (it != objects_.end()) field = static_cast<T*>(it->second);
    }
    World& world() const { return world_; }

private:
    World& world_;
    std::unordered_map<std::type_index, void*> objects_;
};

}  // namespace engine::ecs
