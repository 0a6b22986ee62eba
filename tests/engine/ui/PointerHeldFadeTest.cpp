// A panel that gives way while the player drags elsewhere, and the key that clicks a button.
#include "UiFixture.hpp"

#include "engine/scene/Time.hpp"

namespace uitest {
namespace {

// Drives a PointerHeldFade by hand, without a running game loop: the frames helper starts an input
// frame, pushes the pointer events, advances the clock and then calls update, and the tests read
// the alpha of the panel's group. A press lasts over later calls until an up event is pushed. The
// last test clicks a button through a KeyShortcut in the same manner.
class HeldFade : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        time().reset();
        SceneObject& canvas = makeCanvas();
        panel_ = &box("Panel", canvas, {900.f, 1700.f}, {200.f, 200.f});
        group_ = &panel_->addComponent<CanvasGroup>();
        fade_ = &panel_->addComponent<PointerHeldFade>();
    }
    // Frames of 1/60 s with the given events in the first one; the fade's step after each.
    void frames(int count, std::initializer_list<PointerEvent> first = {}) {
        for (int i = 0; i < count; ++i) {
            input().beginFrame();
            if (i == 0)
                for (const PointerEvent& e : first) input().pushPointer(e);
            time().beginFrame(1.0 / 60.0);
            fade_->update();
        }
    }
    SceneObject* panel_ = nullptr;
    CanvasGroup* group_ = nullptr;
    PointerHeldFade* fade_ = nullptr;
};

TEST_F(HeldFade, FadesOutWhileAPressElsewhereIsHeldAndBackAfterTheRelease) {
    frames(1);
    EXPECT_FLOAT_EQ(group_->alpha(), 1.f);
    frames(3, {down(500.f, 500.f)});
    // Three frames are 0.05 s, too short for the full fade; the twelve frames used in later tests,
    // 0.2 s, are long enough.
    EXPECT_GT(group_->alpha(), 0.f) << "a fade, not a jump";
    EXPECT_LT(group_->alpha(), 1.f);
    frames(10);
    EXPECT_FLOAT_EQ(group_->alpha(), 0.f);
    frames(12, {up(500.f, 300.f)});
    EXPECT_FLOAT_EQ(group_->alpha(), 1.f);
}

TEST_F(HeldFade, APressOnThePanelItselfLeavesItAsItIs) {
    frames(12, {down(900.f, 1700.f)});
    EXPECT_FLOAT_EQ(group_->alpha(), 1.f);
    // The release ends the first press, so the next one is judged anew by where it starts.
    frames(1, {up(900.f, 1700.f)});
    frames(12, {down(100.f, 100.f)});
    EXPECT_FLOAT_EQ(group_->alpha(), 0.f) << "the next press, elsewhere, fades it again";
}

TEST_F(HeldFade, AHintWithNothingToPressGivesWayToADragThatStartsOnIt) {
    fade_->setStayWhenPressed(false);
    frames(12, {down(900.f, 1700.f)});
    EXPECT_FLOAT_EQ(group_->alpha(), 0.f);
}

TEST_F(UiFixture, AKeyShortcutClicksItsButtonOnlyWhileItIsShownAndInteractable) {
    SceneObject& canvas = makeCanvas();
    SceneObject& o = box("Gear", canvas, {100.f, 100.f}, {160.f, 160.f});
    Button& button = o.addComponent<Button>();
    KeyShortcut& key = o.addComponent<KeyShortcut>();
    key.setKey("F1");
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    // A new frame for each press keeps the first F1 from counting again when F2 is pressed.
    const auto press = [&](const char* name) {
        input().beginFrame();
        input().pushKey(name);
        key.update();
    };
    press("F1");
    press("F2");
    EXPECT_EQ(clicks, 1);
    button.setInteractable(false);
    press("F1");
    EXPECT_EQ(clicks, 1);
    // Interactable goes back on first, so the disabled button alone has to stop the click.
    button.setInteractable(true);
    button.setEnabled(false);
    press("F1");
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace uitest
