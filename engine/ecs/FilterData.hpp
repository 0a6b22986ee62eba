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
    // While the filter is locked, a member whose entity changed meanwhile (and so may have been
    // destroyed) carries its id with the sign bit set: the iteration looks at it before handing it
    // out. Unlocking clears the marks before the recorded changes are applied.
    struct Member {
        EntityId id;
        std::uint32_t generation;
    };
    static constexpr EntityId kIdBits = 0x7fffffff;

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
        Iterator(const FilterData* filter, const Member* at, const Member* end)
            : filter_(filter), at_(at), end_(end) {
            settle();
        }
        Entity operator*() const { return Entity{id_, at_->generation, filter_->worldSerial_}; }
        Iterator& operator++() {
            ++at_;
            settle();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

    private:
        // Only a member marked during the iteration can have been destroyed: the others pass on the
        // sign of the id, which the loop reads anyway.
        void settle() {
            if (at_ == end_) return;
            id_ = at_->id;
            if (id_ < 0) [[unlikely]] {
                at_ = filter_->firstLiveFrom(at_, end_);
                id_ = at_ != end_ ? at_->id & kIdBits : 0;
            }
        }
        const FilterData* filter_;
        const Member* at_;
        const Member* end_;
        EntityId id_ = 0;
    };

    // One iteration over the members. It holds the filter's lock for its lifetime; the member list
    // does not change while it is locked, so the iteration walks it by address.
    class Range {
    public:
        explicit Range(FilterData& filter)
            : filter_(&filter), begin_(filter.members_.data()), end_(begin_ + filter.members_.size()) {
            filter_->lock();
        }
        ~Range() { filter_->unlock(); }
        Range(const Range&) = delete;
        Range& operator=(const Range&) = delete;
        Iterator begin() const { return Iterator(filter_, begin_, end_); }
        Iterator end() const { return Iterator(filter_, end_, end_); }

    private:
        FilterData* filter_;
        const Member* begin_;
        const Member* end_;
    };

    Range iterate() { return Range(*this); }

private:
    bool matches(EntityId id) const;
    // The first member from `at` on that was not destroyed during the running iteration. It returns
    // the place rather than moving the iterator, so that the iterator stays in registers.
    [[gnu::cold]] const Member* firstLiveFrom(const Member* at, const Member* end) const;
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
