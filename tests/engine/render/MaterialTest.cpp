// Material blend settings by name and the renderer pass they land in.
#include "engine/render/Material.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using engine::Material;

namespace {

// One row of the table: set is applied to a newly constructed material, and the last three fields
// are what blendState() must then report.
struct BlendCase {
    const char* name;
    std::function<void(Material&)> set;
    bool blended;
    int queue;
    // False where the chosen pass only approximates the settings, as with premultiplied factors
    // drawn as straight alpha.
    bool exact;
};
// gtest uses this to print a failing parameter by name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const BlendCase& c) { return os << c.name; }

class MaterialBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(MaterialBlend, SettingsMapOntoTheOpaqueOrTheBlendedPass) {
    const BlendCase& c = GetParam();
    Material m;
    c.set(m);
    const engine::MaterialBlendState s = m.blendState();
    EXPECT_EQ(s.blended, c.blended);
    EXPECT_EQ(s.queue, c.queue);
    EXPECT_EQ(s.exact, c.exact);
}

// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialBlend,
    ::testing::Values(BlendCase{"DefaultIsOpaque", [](Material&) {}, false, 2000, true},
                      BlendCase{"SwitchedToTransparent",
                                [](Material& m) {
                                    // Mode, factors, depth writing, keywords and queue are all set
                                    // to agree here, and the result is exact. The next case sets
                                    // the mode alone and gets the same pass and queue, but not an
                                    // exact match.
                                    m.setFloat("_Mode", 3.f);
                                    m.setInt("_SrcBlend", 5);
                                    m.setInt("_DstBlend", 10);
                                    m.setInt("_ZWrite", 0);
                                    m.disableKeyword("_ALPHATEST_ON");
                                    m.enableKeyword("_ALPHABLEND_ON");
                                    m.renderQueue = 3000;
                                },
                                true, 3000, true},
                      BlendCase{"TransparentModeTakesItsQueue", [](Material& m) { m.setFloat("_Mode", 3.f); }, true, 3000, false},
                      BlendCase{"CutoutStaysInTheOpaquePass", [](Material& m) { m.setFloat("_Mode", 1.f); }, false, 2450, true},
                      BlendCase{"TheQueueDecidesThePass",
                                [](Material& m) {
                                    m.setFloat("_Mode", 3.f);
                                    // Mode 3 alone leads to queue 3000, but the explicit 2000 wins
                                    // and keeps the material out of the blended pass.
                                    m.renderQueue = 2000;
                                },
                                false, 2000, true},
                      BlendCase{"PremultipliedFactorsDrawAsStraightAlpha",
                                [](Material& m) {
                                    // A source factor of 1 instead of 5 still lands in the blended
                                    // pass, but exact turns false.
                                    m.setInt("_SrcBlend", 1);
                                    m.setInt("_DstBlend", 10);
                                    m.setInt("_ZWrite", 0);
                                    m.renderQueue = 3000;
                                },
                                true, 3000, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Material, NamedPropertiesAndKeywordsReadBackAsSet) {
    Material m;
    m.setInt("_SrcBlend", 5);
    // The named property and the srcBlend member must stay in step, whichever of them is read.
    EXPECT_EQ(m.srcBlend, 5);
    EXPECT_EQ(m.getFloat("_SrcBlend"), 5.f);
    m.setFloat("_Glossiness", 0.25f);
    EXPECT_TRUE(m.hasProperty("_Glossiness"));
    EXPECT_EQ(m.getFloat("_Glossiness"), 0.25f);
    // A property that was never set returns the caller's fallback.
    EXPECT_EQ(m.getInt("_Missing", 7), 7);
    m.enableKeyword("_ALPHABLEND_ON");
    // Enabling a keyword twice must leave one entry, so that a single disable turns it off.
    m.enableKeyword("_ALPHABLEND_ON");
    EXPECT_EQ(m.keywords.size(), 1u);
    m.disableKeyword("_ALPHABLEND_ON");
    EXPECT_FALSE(m.isKeywordEnabled("_ALPHABLEND_ON"));
}

}  // namespace
