// The opening frame's cover: which UI hides the whole scene, so that the first frame may be the UI alone.
#include "engine/platform/OpeningFrame.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct CoverCase {
    const char* name;
    UiRectDraw rect;
    bool covers;
};
// gtest prints a failing row's parameter through this operator, so the report shows the row's
// name.
std::ostream& operator<<(std::ostream& os, const CoverCase& c) { return os << c.name; }

UiRectDraw white(ScreenRect rect, float alpha) {
    UiRectDraw d;
    d.rect = rect;
    d.color = Color::white();
    d.alpha = alpha;
    return d;
}

class Cover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(Cover, OnlyANearlyOpaquePlainRectOverTheWholePlayAreaHidesTheScene) {
    // A play area of 540 x 960 between bars: the UI is laid out in its own pixels.
    const PlayArea area{100, 0, 540, 960};
    // The text label goes in ahead of the rect, so a row that expects true also shows that another
    // kind of item in the list does not stop the cover from being found.
    UiDrawList ui;
    UiTextDraw label;
    label.text = "Level 1";
    ui.items.push_back(label);
    ui.items.push_back(GetParam().rect);
    EXPECT_EQ(uiCoversPlayArea(ui, area), GetParam().covers);
}

// This helper and the next two each change one field of a fully opaque rect over the whole area,
// so a false result points to that field alone.
UiRectDraw withSprite() {
    UiRectDraw d = white({0.f, 0.f, 540.f, 960.f}, 1.f);
    d.sprite = "sprites/Star";
    return d;
}
UiRectDraw rounded() {
    UiRectDraw d = white({0.f, 0.f, 540.f, 960.f}, 1.f);
    d.cornerRadius = 40.f;
    return d;
}
UiRectDraw clipped() {
    UiRectDraw d = white({0.f, 0.f, 540.f, 960.f}, 1.f);
    // The clip keeps 480 of the 960 pixels of height, so half the area stays uncovered although
    // the rect itself spans it.
    d.clip = ScreenRect{0.f, 0.f, 540.f, 480.f};
    return d;
}

// The 0.97 and 0.94 rows bracket the opacity limit from both sides. The rects start at 0 although
// the area sits at x = 100, because they are relative to it; the larger one runs from -20 to 580,
// past both edges of the 540 width.
INSTANTIATE_TEST_SUITE_P(
    Rects, Cover,
    ::testing::Values(CoverCase{"TheOpeningFadeAt97Percent", white({0.f, 0.f, 540.f, 960.f}, 0.97f), true},
                      CoverCase{"LargerThanTheArea", white({-20.f, -20.f, 600.f, 1000.f}, 1.f), true},
                      CoverCase{"AFadeHalfWayOut", white({0.f, 0.f, 540.f, 960.f}, 0.5f), false},
                      CoverCase{"JustUnderTheCoverOpacity", white({0.f, 0.f, 540.f, 960.f}, 0.94f), false},
                      CoverCase{"APanelShortOfTheTop", white({0.f, 0.f, 540.f, 900.f}, 1.f), false},
                      CoverCase{"APictureOverTheArea", withSprite(), false},
                      CoverCase{"RoundedCorners", rounded(), false},
                      CoverCase{"ClippedToHalf", clipped(), false}),
    [](const ::testing::TestParamInfo<CoverCase>& row) { return std::string(row.param.name); });

TEST(Cover, NoUiHidesNothing) { EXPECT_FALSE(uiCoversPlayArea(UiDrawList{}, PlayArea{0, 0, 540, 960})); }

}  // namespace
}  // namespace engine
