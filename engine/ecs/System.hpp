// Systems and their filter fields.
//
// A system is a class with an init step, a run step or both (IInitSystem, IRunSystem). Its filters are
// fields declared as `ecs::Filter<ecs::Inc<A, B>, ecs::Exc<C>> _filter{this};`: the group fills them
// with the world's filter when it initialises, before any init step runs. One iteration reads
// `for (ecs::Entity e : _filter.iterate()) { ... }`; membership changes it causes wait for its end.
#pragma once

#include "engine/ecs/World.hpp"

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

    FilterData& data() const { return *data_; }
    bool isBound() const { return data_ != nullptr; }
    size_t count() const { return data_->count(); }
    bool empty() const { return data_->count() == 0; }
    FilterData::Range iterate() const { return data_->iterate(); }

protected:
    FilterData* data_ = nullptr;
};

template <class IncList, class ExcList = Exc<>>
class Filter;

template <class... I, class... E>
class Filter<Inc<I...>, Exc<E...>> final : public FilterField {
public:
    using FilterField::FilterField;
    void bind(World& world) override { data_ = &world.filter({typeId<I>()...}, {typeId<E>()...}); }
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
