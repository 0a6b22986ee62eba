// What animator clips may key on UI elements, as registerUiTypes registers them.
#include "UiFixture.hpp"

#include "engine/anim/AnimationRegistry.hpp"

namespace uitest {
namespace {

class AnimatedProperties : public UiFixture {};

// Clips find what they animate by a text key made of component type and property path.
TEST_F(AnimatedProperties, ImageAlphaKeepsTheColour) {
    const AnimationRegistry::Property* alpha = animationRegistry().property("Image.color.a");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->componentType, "Image");
    Image& image = createUiObject("White").addComponent<Image>();
    image.setColor({1.f, 0.5f, 0.25f, 1.f});
    // Sets one channel only, so the red, green and blue given above must come through unchanged.
    alpha->set(image, 0.3f);
    EXPECT_EQ(image.color(), (Color{1.f, 0.5f, 0.25f, 0.3f}));
}

TEST_F(AnimatedProperties, CanvasGroupAlphaIsClampedLikeItsSetter) {
    const AnimationRegistry::Property* alpha = animationRegistry().property("CanvasGroup.alpha");
    ASSERT_NE(alpha, nullptr);
    CanvasGroup& group = scenes().createObject("Panel").addComponent<CanvasGroup>();
    alpha->set(group, 0.4f);
    EXPECT_FLOAT_EQ(group.alpha(), 0.4f);
    // Writing through the registry must keep the group's range: 1.5 ends as 1, just as with
    // setAlpha.
    alpha->set(group, 1.5f);
    EXPECT_FLOAT_EQ(group.alpha(), 1.f);
}

}  // namespace
}  // namespace uitest
