// Layer masks as scene files write them, and which layers they hold.
#include "engine/physics/LayerMask.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace engine;

namespace {

// One JSON text with either the bits it loads to or a piece of the expected error message. The
// bits are not looked at when an error is expected.
struct MaskCase {
    const char* json;
    std::uint32_t bits;     // when it loads
    const char* error;      // nullptr: loads
};
// GoogleTest prints a parameter through this operator, so a failing case shows its JSON text.
std::ostream& operator<<(std::ostream& out, const MaskCase& c) { return out << c.json; }

class LayerMaskFromJson : public ::testing::TestWithParam<MaskCase> {};

TEST_P(LayerMaskFromJson, ReadsEveryFormOrNamesTheBadValue) {
    const MaskCase& c = GetParam();
    LoadContext ctx("prefabs/Ball.json", nullptr);
    LayerMask mask;
    try {
        FieldCodec<LayerMask>::load(mask, Json::parse(c.json), ctx, "collisionTriggers");
        // Reaching this line means the load did not throw, which is wrong for a case that names an
        // error.
        EXPECT_EQ(c.error, nullptr) << "loaded";
        EXPECT_EQ(mask.bits, c.bits);
    } catch (const LoadError& e) {
        ASSERT_NE(c.error, nullptr) << e.what();
        // Only a part of the message is compared, so a case can pin just the path to the bad
        // element.
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerMaskFromJson,
    ::testing::Values(MaskCase{"512", 512u, nullptr}, MaskCase{"[0, 9]", 0x201u, nullptr},
                      MaskCase{"\"Everything\"", 0xffffffffu, nullptr}, MaskCase{"\"Nothing\"", 0u, nullptr},
                      MaskCase{"{\"except\": [9, 10]}", ~0x600u, nullptr},
                      MaskCase{"[32]", 0u, "collisionTriggers[0]: expected a layer number 0..31"},
                      MaskCase{"{\"except\": [-1]}", 0u, "collisionTriggers.except[0]"},
                      MaskCase{"-5", 0u, "collisionTriggers: expected a layer mask"},
                      MaskCase{"\"Chairs\"", 0u, "collisionTriggers: expected a layer mask"}));

TEST(LayerMask, HoldsOnlyItsLayers) {
    const LayerMask chairs{LayerMask::bit(9)};
    EXPECT_TRUE(chairs.contains(9));
    EXPECT_FALSE(chairs.contains(8));
    // Shifting a 32-bit value by 32 is undefined in C++, so a number past the last layer needs a
    // definite answer of its own.
    EXPECT_FALSE(chairs.contains(32)) << "no layer outside 0..31";
    EXPECT_TRUE(LayerMask::everything().contains(31));
    EXPECT_FALSE(LayerMask::nothing().contains(0));
}

}  // namespace
