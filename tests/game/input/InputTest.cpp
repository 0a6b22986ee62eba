// Gestures on the game screen: the touch surface's events, what InputSystem records and raises, and the
// aim knob.
#include "ThrowKit.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/SceneRender.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/Components.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/input/ScreenControll.hpp"
#include "game/input/SpawnPoint.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;
using engine::Vector2;
using engine::Vector3;

namespace {

class Input : public ::testing::Test, public test::GameFixture {
protected:
    // Starts each case in the Play state, the one in which gestures count; a case about another
    // state has to change it afterwards.
    void SetUp() override { throwkit::playThrowLevel(*this); }

    RuntimeData& runtime() const { return test::runtimeOf(*this); }

    // The touch events raised since the last call, by type; their entities are taken out of the world.
    std::vector<TapType> takeTaps() const {
        std::vector<TapType> out;
        for (engine::ecs::Entity e : throwkit::entitiesWith<TapToScreenEvent>(*this)) {
            out.push_back(e.get<TapToScreenEvent>().Type);
            // Destroyed here because cases that only dispatch run no system that would clear the
            // events, and the next call would report them again.
            e.destroy();
        }
        return out;
    }
    // Step 1 of a frame alone: the pointer event goes through the dispatcher, no system runs.
    static void dispatch(engine::PointerEvent::Type type, Vector2 at) {
        // The pointer event is queued before processInput hands it out. With no frame run
        // afterwards, the raised events stay in the world for takeTaps to read.
        engine::input().beginFrame();
        engine::input().pushPointer(type, at);
        engine::EventSystem::processInput();
    }
};

TEST_F(Input, EachPointerCallbackOfTheTouchSurfaceRaisesOneEventOfItsType) {
    ScreenControll* surface = engine::scenes().findObjectOfType<ScreenControll>();
    ASSERT_NE(surface, nullptr) << "the game screen carries the touch surface";
    // The same data goes to each callback, so a difference in the event's type can only come from
    // the callback itself.
    const engine::PointerEventData data{{100, 100}, {90, 90}, {10, 10}};
    surface->onBeginDrag(data);
    EXPECT_EQ(takeTaps(), std::vector<TapType>{TapType::OnBeginDrag});
    surface->onDrag(data);
    EXPECT_EQ(takeTaps(), std::vector<TapType>{TapType::OnDrag});
    surface->onEndDrag(data);
    EXPECT_EQ(takeTaps(), std::vector<TapType>{TapType::OnEndDrag});
    surface->onPointerClick(data);
    EXPECT_EQ(takeTaps(), std::vector<TapType>{TapType::OnPointerClick});
    surface->onPointerDown(data);
    surface->onPointerUp(data);
    EXPECT_TRUE(takeTaps().empty()) << "press and release alone raise nothing";
}

TEST_F(Input, ADragThroughTheDispatcherRaisesStartMovementsAndEnd) {
    dispatch(engine::PointerEvent::Type::Down, {540, 1215});
    EXPECT_TRUE(takeTaps().empty());
    // 15 pixels from the press is enough to count as a drag. The move that crosses the threshold
    // raises the start and a movement, in that order; later moves raise a movement alone.
    dispatch(engine::PointerEvent::Type::Move, {540, 1200});
    EXPECT_EQ(takeTaps(), (std::vector<TapType>{TapType::OnBeginDrag, TapType::OnDrag}));
    dispatch(engine::PointerEvent::Type::Move, {560, 1100});
    EXPECT_EQ(takeTaps(), std::vector<TapType>{TapType::OnDrag});
    // The comparison covers the whole list, so a click raised on top of the drag's end would fail
    // it.
    dispatch(engine::PointerEvent::Type::Up, {560, 1100});
    EXPECT_EQ(takeTaps(), std::vector<TapType>{TapType::OnEndDrag});
}

TEST_F(Input, ATapWithoutMovementIsAClickThatChangesNothing) {
    // The two positions differ from each other and from the tap at (540, 1200), so any write to
    // either one shows.
    runtime().StartMousePosition = {1, 2};
    runtime().CurrentMousePosition = {3, 4};
    throwkit::press(*this, {540, 1200});
    throwkit::release(*this, {540, 1200});
    EXPECT_EQ(runtime().StartMousePosition, Vector2(1, 2));
    EXPECT_EQ(runtime().CurrentMousePosition, Vector2(3, 4));
    EXPECT_EQ(runtime().DirectionMultiply, Vector3(0.f));
    EXPECT_FALSE(throwkit::knob(*this).activeSelf());
    EXPECT_EQ(throwkit::line(*this)->positionCount(), 0) << "no preview drawn";
}

TEST_F(Input, TheKnobSitsUnderTheDragsStartUntilTheRelease) {
    // The press lands at (300, 1115) and the drag starts at (300, 1100); the knob takes the second
    // position, not the first touch.
    throwkit::beginDragAt(*this, {300, 1100});
    ASSERT_TRUE(throwkit::knob(*this).activeSelf());
    EXPECT_TRUE(throwkit::near(throwkit::knob(*this).transform().position(), {300, 1100, 0}));
    // Moves down the screen on purpose: a finger above the start would pull StartMousePosition
    // along with it.
    throwkit::moveTo(*this, {420, 800});
    EXPECT_TRUE(throwkit::near(throwkit::knob(*this).transform().position(), {300, 1100, 0})) << "placed once per drag";
    EXPECT_EQ(runtime().StartMousePosition, Vector2(300, 1100));
    EXPECT_EQ(runtime().CurrentMousePosition, Vector2(420, 800));
    throwkit::release(*this, {420, 800});
    EXPECT_FALSE(throwkit::knob(*this).activeSelf());
}

TEST_F(Input, ADragStartKeepsTheLastAimAndRedrawsThePreviewWithIt) {
    // The start alone, as a pass that sees no movement yet would handle it.
    runtime().CurrentMousePosition = {7, 8};
    runtime().Direction = {0.f, 0.f, 0.5f};
    // The velocity of a straight pull over half the screen at power 80: 80 * 0.5 = 40 forward and
    // 80 * 0.5 * 0.5 = 20 up.
    runtime().DirectionMultiply = {0.f, 20.f, 40.f};
    engine::input().setScreenSize(1080, 1920);
    // The event is put into the world directly, since a start that comes through the dispatcher
    // brings a movement in the same pass, and that would compute a new velocity.
    throwkit::world(*this).newEntity().get<TapToScreenEvent>().Type = TapType::OnBeginDrag;
    frames(1);
    EXPECT_EQ(runtime().CurrentMousePosition, Vector2(7, 8)) << "left as the last drag left it";
    EXPECT_EQ(runtime().DirectionMultiply, Vector3(0.f, 20.f, 40.f)) << "no direction event at a start";
    // Point 0 is the spawn point for any velocity; point 1 is the first that shows which velocity
    // was used, so at least two are needed.
    ASSERT_GT(throwkit::line(*this)->positionCount(), 1);
    EXPECT_TRUE(throwkit::near(throwkit::line(*this)->positions()[1],
                                 throwkit::flightSample({0.f, 1.6f, 0.f}, {0.f, 20.f, 40.f}, 1)))
        << "the preview follows the previous launch velocity";
}

TEST_F(Input, GesturesOutsidePlayAreDropped) {
    // SetUp has already started play, so the state is set back by hand.
    runtime().GameState = GameState::BeforePlay;  // as the menu would have it
    for (TapType type : {TapType::OnBeginDrag, TapType::OnDrag, TapType::OnEndDrag})
        throwkit::world(*this).newEntity().get<TapToScreenEvent>().Type = type;
    // A position other than (0, 0), so that a recorded pointer could not be mistaken for the
    // untouched zeros expected below.
    engine::input().pushPointer(engine::PointerEvent::Type::Move, {200, 300});
    frames(1);
    EXPECT_EQ(runtime().StartMousePosition, Vector2(0, 0));
    EXPECT_EQ(runtime().CurrentMousePosition, Vector2(0, 0));
    EXPECT_FALSE(throwkit::knob(*this).activeSelf());
    EXPECT_TRUE(throwkit::entitiesWith<TapToScreenEvent>(*this).empty()) << "removed with the run anyway";
    EXPECT_TRUE(throwkit::entitiesWith<ViewDirectionEvent>(*this).empty());
}

TEST_F(Input, AStartAndAMovementInOnePassSeeTheSamePointerAndPullNothing) {
    // Starts away from zero, so the zero expected at the end shows that the movement was handled
    // and not that nothing happened.
    runtime().DirectionMultiply = {1.f, 2.f, 3.f};
    throwkit::press(*this, {540, 1215});
    throwkit::moveTo(*this, {540, 1100});  // beyond the drag threshold: start and first movement together
    // The start is where the pointer is when the pass runs, 1100, and not the press at 1215. Start
    // and current position are then equal, so the 115 pixels in between count for nothing.
    EXPECT_EQ(runtime().StartMousePosition, Vector2(540, 1100));
    EXPECT_EQ(runtime().CurrentMousePosition, Vector2(540, 1100));
    EXPECT_EQ(runtime().DirectionMultiply, Vector3(0.f));
}

}  // namespace
