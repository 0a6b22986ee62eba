// The live set of entities carrying every included type and none of the excluded ones.
//
// While an iteration is running (the filter is locked), membership changes are recorded and take
// effect when the last iteration ends; the running iteration sees the set as it was when it began:
// a member that loses an included type is still handed out (in its place in the order), a newcomer
// is not. One exception: a member destroyed during the iteration is skipped, even if its id has been
// reused meanwhile. Other filters are not locked by this one's iteration and change at once.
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
        Entity operator*() const {
            const Member& m = filter_->members_[index_];
            return Entity{m.id, m.generation, filter_->worldSerial_};
        }
        Iterator& operator++() {
            ++index_;
            skipStale();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        // A member can only go stale (destroyed during the iteration) by losing an included type,
        // which queues it in pending_: with nothing queued, every member is live.
        void skipStale() {
            if (!filter_->pending_.empty()) index_ = filter_->firstLiveFrom(index_);
        }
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
    // The first member at or after index that was not destroyed during the running iteration. It
    // returns the index rather than moving the iterator, so that the iterator stays in registers.
    size_t firstLiveFrom(size_t index) const;
    void add(EntityId id);
    void erase(EntityId id);
    void lock() { ++locks_; }
    void unlock();

    World& world_;
    std::uint32_t worldSerial_;
    std::vector<TypeId> include_;
    std::vector<TypeId> exclude_;
    std::vector<Member> members_;
    std::vector<std::int32_t> index_;  // entity id -> position in members_, -1 when absent
    std::vector<EntityId> pending_;    // entities to re-evaluate when the lock is released
    int locks_ = 0;
};

}  // namespace engine::ecs
