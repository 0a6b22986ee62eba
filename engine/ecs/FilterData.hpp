// The live set of entities carrying every included type and none of the excluded ones.
//
// While an iteration is running (the filter is locked), membership changes are recorded and take
// effect when the last iteration ends; the running iteration sees the set as it was when it began.
#pragma once

#include "engine/ecs/Entity.hpp"
#include "engine/ecs/Pool.hpp"

#include <cstdint>
#include <vector>

namespace engine::ecs {

class World;

class FilterData {
public:
    FilterData(World& world, std::vector<TypeId> include, std::vector<TypeId> exclude);

    const std::vector<TypeId>& include() const { return include_; }
    const std::vector<TypeId>& exclude() const { return exclude_; }
    bool sameLists(const std::vector<TypeId>& include, const std::vector<TypeId>& exclude) const {
        return include == include_ && exclude == exclude_;
    }

    size_t count() const { return members_.size(); }
    bool contains(EntityId id) const {
        return id >= 0 && static_cast<size_t>(id) < index_.size() && index_[static_cast<size_t>(id)] >= 0;
    }

    // Re-evaluates the entity after one of the filter's types was added or removed.
    void refresh(EntityId id);

    class Iterator {
    public:
        Iterator(FilterData* filter, size_t index) : filter_(filter), index_(index) { skipStale(); }
        Entity operator*() const;
        Iterator& operator++() {
            ++index_;
            skipStale();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        void skipStale();
        FilterData* filter_;
        size_t index_;
    };

    // One iteration over the members. It holds the filter's lock for its lifetime.
    class Range {
    public:
        explicit Range(FilterData& filter) : filter_(&filter), end_(filter.members_.size()) { filter_->lock(); }
        ~Range() { filter_->unlock(); }
        Range(const Range&) = delete;
        Range& operator=(const Range&) = delete;
        Iterator begin() { return Iterator(filter_, 0); }
        Iterator end() { return Iterator(filter_, end_); }

    private:
        FilterData* filter_;
        size_t end_;
    };

    Range iterate() { return Range(*this); }

private:
    struct Member {
        EntityId id;
        std::uint32_t generation;
    };
    bool matches(EntityId id) const;
    void add(EntityId id);
    void erase(EntityId id);
    void lock() { ++locks_; }
    void unlock();

    World& world_;
    std::vector<TypeId> include_;
    std::vector<TypeId> exclude_;
    std::vector<Member> members_;
    std::vector<std::int32_t> index_;  // entity id -> position in members_, -1 when absent
    std::vector<EntityId> pending_;    // entities to re-evaluate when the lock is released
    int locks_ = 0;
};

}  // namespace engine::ecs
