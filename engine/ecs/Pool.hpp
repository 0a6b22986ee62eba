// Contiguous storage of one component type: a sparse set (dense values, dense owners, sparse index).
#pragma once

#include "engine/ecs/TypeInfo.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::ecs {

using EntityId = std::int32_t;

class PoolBase;

// A pool's sparse index as a filter field keeps it at hand: the pool rewrites every view it lends
// whenever the index moves, so a read through a view goes straight to the index instead of through
// the pool first. `pool` turns null when the pool goes away before the view's owner.
struct PoolView {
    void* const* sparse = nullptr;  // entity id -> its value, null when absent
    PoolBase* pool = nullptr;
};

class PoolBase {
public:
    explicit PoolBase(TypeId type) : type_(type) {}
    virtual ~PoolBase() {
        for (PoolView* view : views_) *view = PoolView{};
    }
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;

    TypeId type() const { return type_; }
    bool has(EntityId id) const {
        return id >= 0 && static_cast<size_t>(id) < sparse_.size() && sparse_[static_cast<size_t>(id)] != nullptr;
    }
    // The entity's value, null when it carries none. The world keeps every pool's sparse index as
    // long as its entity list, so an id of the world needs no bounds check.
    void* valueOf(EntityId id) const {
        assert(id >= 0 && static_cast<size_t>(id) < sparse_.size());
        return sparse_[static_cast<size_t>(id)];
    }
    void coverIds(size_t count) {
        if (sparse_.size() < count) {
            sparse_.resize(count, nullptr);
            publish();
        }
    }
    size_t size() const { return owners_.size(); }
    const std::vector<EntityId>& owners() const { return owners_; }

    // Lends the sparse index to a view until detach (or until the pool goes away).
    void attach(PoolView& view) {
        views_.push_back(&view);
        view = PoolView{sparse_.data(), this};
    }
    void detach(PoolView& view) {
        views_.erase(std::remove(views_.begin(), views_.end(), &view), views_.end());
        view = PoolView{};
    }

    virtual void erase(EntityId id) = 0;

protected:
    // Tells every view where the sparse index is now.
    void publish() {
        for (PoolView* view : views_) view->sparse = sparse_.data();
    }

    TypeId type_;
    // Entity id -> the address of its value in the dense array, null when absent: a lookup is one
    // load. The pool points them anew whenever the dense array moves.
    std::vector<void*> sparse_;
    std::vector<EntityId> owners_;  // dense: the entity owning each value
    std::vector<PoolView*> views_;
};

template <class T>
class Pool final : public PoolBase {
public:
    Pool() : PoolBase(typeId<T>()) {}

    // Adds a value-initialised (zeroed) component; the entity must not carry one yet.
    T& add(EntityId id) {
        const auto index = static_cast<size_t>(id);
        if (sparse_.size() <= index) {
            sparse_.resize(index + 1, nullptr);
            publish();
        }
        const T* valuesBefore = values_.data();
        owners_.push_back(id);
        values_.emplace_back();
        if (values_.data() != valuesBefore) {
            for (size_t slot = 0; slot < values_.size(); ++slot)
                sparse_[static_cast<size_t>(owners_[slot])] = &values_[slot];
        } else {
            sparse_[index] = &values_.back();
        }
        return values_.back();
    }

    T& get(EntityId id) { return *static_cast<T*>(sparse_[static_cast<size_t>(id)]); }
    const T& get(EntityId id) const { return *static_cast<const T*>(sparse_[static_cast<size_t>(id)]); }

    void erase(EntityId id) override {
        const auto slot = static_cast<size_t>(static_cast<T*>(sparse_[static_cast<size_t>(id)]) - values_.data());
        const size_t last = values_.size() - 1;
        if (slot != last) {
            values_[slot] = std::move(values_[last]);
            owners_[slot] = owners_[last];
            sparse_[static_cast<size_t>(owners_[slot])] = &values_[slot];
        }
        values_.pop_back();
        owners_.pop_back();
        sparse_[static_cast<size_t>(id)] = nullptr;
    }

private:
    std::vector<T> values_;
};

}  // namespace engine::ecs
