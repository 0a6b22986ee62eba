// The sound files in assets/sounds are what the recipes make, and the game reads them back as written.
#include "SoundRecipes.hpp"

#include "engine/audio/ClipAsset.hpp"
#include "engine/platform/Assets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>

namespace sounds {
// Test names carry the recipe's name; this keeps the listing from dumping the record's bytes.
void PrintTo(const Recipe& recipe, std::ostream* out) { *out << recipe.name; }
}  // namespace sounds

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoundAssets : public ::testing::TestWithParam<sounds::Recipe> {};

std::string recipeName(const ::testing::TestParamInfo<sounds::Recipe>& info) { return info.param.name; }

// A stale file (a recipe changed without running the `sounds` target) fails here. One step of the
// 16-bit samples is allowed, for the last bit of a maths library that rounds differently.
TEST_P(SoundAssets, TheCheckedInFileIsWhatTheRecipeMakes) {
    const sounds::Recipe& recipe = GetParam();
    const std::vector<std::uint8_t> made = sounds::encodeWav(recipe.make());
    const std::vector<std::uint8_t> stored = readFile(std::filesystem::path(QUORVIK_ASSETS_DIR) / "sounds" / (recipe.name + ".wav"));
    ASSERT_EQ(stored.size(), made.size()) << "assets/sounds/" << recipe.name << ".wav is stale: build the `sounds` target";
    ASSERT_TRUE(std::equal(made.begin(), made.begin() + 44, stored.begin())) << "the WAV header differs";
    int worst = 0;
    for (std::size_t i = 44; i + 1 < made.size(); i += 2) {
        const auto sample = [](const std::vector<std::uint8_t>& b, std::size_t at) {
            return static_cast<int>(static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)));
        };
        worst = std::max(worst, std::abs(sample(made, i) - sample(stored, i)));
    }
    EXPECT_LE(worst, 1) << "assets/sounds/" << recipe.name << ".wav is stale: build the `sounds` target";
}

// Each file decodes to a clip that is neither silent nor clipped, at the rate it was written.
TEST_P(SoundAssets, TheGameReadsItAsAnAudibleClip) {
    const sounds::Recipe& recipe = GetParam();
    engine::setAssetRoot(QUORVIK_ASSETS_DIR);
    std::string error;
    const engine::AudioClip& clip = engine::audioClipAsset("sounds/" + recipe.name, &error);
    ASSERT_TRUE(error.empty()) << error;
    const engine::AudioClip made = recipe.make();
    EXPECT_EQ(clip.name(), "sounds/" + recipe.name);
    EXPECT_EQ(clip.sampleRate(), made.sampleRate());
    EXPECT_EQ(clip.sampleCount(), made.sampleCount());
    EXPECT_GT(clip.peak(), 0.5f);
    EXPECT_LE(clip.peak(), 0.95f);
}

INSTANTIATE_TEST_SUITE_P(Recipes, SoundAssets, ::testing::ValuesIn(sounds::recipes()), recipeName);

}  // namespace
