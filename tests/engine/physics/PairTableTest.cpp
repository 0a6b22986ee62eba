// The contact pairs' flat hash map against a reference map, through growth and erasure.
#include "engine/physics/PairTable.hpp"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace {

using engine::detail::PairTable;

// The same random inserts and erasures go to the table and to a std::unordered_map, which serves
// as the truth. About two operations in three are inserts, so the table fills while erasures keep
// opening holes in it. A cheap lookup checks every round, and a full comparison runs now and then.
// The fixed seed repeats the same sequence on each run.
TEST(PairTable, AgreesWithAReferenceMapThroughInsertsAndErasures) {
    PairTable table;
    std::unordered_map<std::uint64_t, std::uint32_t> reference;
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> id(1, 300);  // few ids: many collisions and re-uses
    for (int i = 0; i < 50000; ++i) {
        const std::uint64_t key = PairTable::key(id(random), id(random));
        switch (random() % 3) {
            case 0:
            case 1:
                table.set(key, static_cast<std::uint32_t>(i));
                reference[key] = static_cast<std::uint32_t>(i);
                break;
            default:
                // Often the key is not in either map; erasing it must then change nothing, as it
                // does in the reference.
                table.erase(key);
                reference.erase(key);
        }
        if (i % 997 == 0) {
            // The walk below finds entries that were lost or hold a wrong value; equal sizes rule
            // out extra entries left behind by an erase.
            ASSERT_EQ(table.size(), reference.size());
            for (const auto& [k, v] : reference) ASSERT_EQ(table.find(k), v);
        }
        // A fresh pair, often one that is absent, so that misses are tested as well as hits.
        const std::uint64_t probe = PairTable::key(id(random), id(random));
        const auto it = reference.find(probe);
        ASSERT_EQ(table.find(probe), it == reference.end() ? PairTable::kNone : it->second);
    }
}

// One pair of bodies must have one entry, whichever of the two is named first.
TEST(PairTable, KeyIgnoresTheOrderOfTheTwoIds) {
    EXPECT_EQ(PairTable::key(3, 9), PairTable::key(9, 3));
    EXPECT_NE(PairTable::key(3, 9), PairTable::key(3, 10));
}

}  // namespace
