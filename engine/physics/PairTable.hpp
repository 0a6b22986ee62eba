// A flat hash map from a contact pair's key (two collider ids) to a slot number: open addressing with
// linear probing and backward-shift erasure, so that a step's lookups allocate nothing
// (inside the physics folder only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

class PairTable {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    // Key 0 is reserved for empty slots (collider ids start at 1).
    static std::uint64_t key(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
    }

    std::uint32_t find(std::uint64_t key) const {
        if (slots_.empty()) return kNone;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.key == key) return s.value;
            if (s.key == 0) return kNone;
        }
    }

    // Inserts or replaces.
    void set(std::uint64_t key, std::uint32_t value) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.key == key) {
                s.value = value;
                return;
            }
            if (s.key == 0) {
                s = {key, value};
                ++count_;
                return;
            }
        }
    }

    void erase(std::uint64_t key) {
        if (slots_.empty()) return;
        std::size_t i = home(key);
        while (slots_[i].key != key) {
            if (slots_[i].key == 0) return;
            i = (i + 1) & mask_;
        }
        // Shift later members of the probe run back into the hole.
        std::size_t hole = i;
        for (std::size_t j = (hole + 1) & mask_; slots_[j].key != 0; j = (j + 1) & mask_) {
            const std::size_t h = home(slots_[j].key);
            // j's entry may move to the hole when its home is not in the cyclic range (hole, j].
            const bool homeInRange = hole < j ? (h > hole && h <= j) : (h > hole || h <= j);
            if (!homeInRange) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole] = {};
        --count_;
    }

    void clear() {
        for (Slot& s : slots_) s = {};
        count_ = 0;
    }
    std::size_t size() const { return count_; }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t value = 0;
    };

    std::size_t home(std::uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t capacity = old.empty() ? 64 : old.size() * 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        count_ = 0;
        for (const Slot& s : old)
            if (s.key != 0) set(s.key, s.value);
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    int shift_ = 64;
};

}  // namespace engine::detail
