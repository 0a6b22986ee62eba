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

// A pool's two arrays as a filter field keeps them at hand: the pool rewrites every view it lends
// whenever either array moves, so a read through a view goes straight to the arrays instead of
// through the pool first. `pool` turns null when the pool goes away before the view's owner.
struct PoolView {
    const std::int32_t* sparse = nullptr;  // entity id -> slot in values, -1 when absent
    void* values = nullptr;                // the pool's dense values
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
        return id >= 0 && static_cast<size_t>(id) < sparse_.size() && sparse_[static_cast<size_t>(id)] >= 0;
    }
    // The position of the entity's value in the dense array, -1 when it carries none. The world keeps
    // every pool's sparse index as long as its entity list, so an id of the world needs no bounds check.
    std::int32_t slotOf(EntityId id) const {
        assert(id >= 0 && static_cast<size_t>(id) < sparse_.size());
        return sparse_[static_cast<size_t>(id)];
    }
    void coverIds(size_t count) {
        if (sparse_.size() < count) {
            sparse_.resize(count, -1);
            publish();
        }
    }
    size_t size() const { return owners_.size(); }
    const std::vector<EntityId>& owners() const { return owners_; }

    // Lends the arrays to a view until detach (or until the pool goes away).
    void attach(PoolView& view) {
        views_.push_back(&view);
        view = PoolView{sparse_.data(), valuesData_, this};
    }
    void detach(PoolView& view) {
        views_.erase(std::remove(views_.begin(), views_.end(), &view), views_.end());
        view = PoolView{};
    }

    virtual void erase(EntityId id) = 0;

protected:
    // Tells every view where the arrays are now.
    void publish() {
        for (PoolView* view : views_) {
            view->sparse = sparse_.data();
            view->values = valuesData_;
        }
    }

    TypeId type_;
    std::vector<std::int32_t> sparse_;  // entity id -> index into the dense arrays, -1 when absent
    std::vector<EntityId> owners_;      // dense: the entity owning each value
    void* valuesData_ = nullptr;        // where the typed pool's dense values are
    std::vector<PoolView*> views_;
};

template <class T>
class Pool final : public PoolBase {
public:
    Pool() : PoolBase(typeId<T>()) {}

    // Adds a value-initialised (zeroed) component; the entity must not carry one yet.
    T& add(EntityId id) {
        const auto index = static_cast<size_t>(id);
        const std::int32_t* sparseBefore = sparse_.data();
        if (sparse_.size() <= index) sparse_.resize(index + 1, -1);
        sparse_[index] = static_cast<std::int32_t>(values_.size());
        owners_.push_back(id);
        values_.emplace_back();
        if (values_.data() != valuesData_ || sparse_.data() != sparseBefore) {
            valuesData_ = values_.data();
            publish();
        }
        return values_.back();
    }

    T& at(std::int32_t slot) { return values_[static_cast<size_t>(slot)]; }

    T& get(EntityId id) { return values_[static_cast<size_t>(sparse_[static_cast<size_t>(id)])]; }
    const T& get(EntityId id) const { return values_[static_cast<size_t>(sparse_[static_cast<size_t>(id)])]; }

    void erase(EntityId id) override {
        const auto slot = static_cast<size_t>(sparse_[static_cast<size_t>(id)]);
        const size_t last = values_.size() - 1;
        if (slot != last) {
            values_[slot] = std::move(values_[last]);
            owners_[slot] = owners_[last];
            sparse_[static_cast<size_t>(owners_[slot])] = static_cast<std::int32_t>(slot);
        }
        values_.pop_back();
        owners_.pop_back();
        sparse_[static_cast<size_t>(id)] = -1;
    }

private:
    std::vector<T> values_;
};

}  // namespace engine::ecs
