// The dispatcher: presses, clicks and drags turned into receiver callbacks.
#include "UiFixture.hpp"

namespace uitest {
namespace {

// One gesture, one event per frame: a press at (500, 500), moves by the offsets, a release at the
// last offset. The log lines carry the frame number, so a begin drag and its first drag show up in
// the same frame.
struct GestureCase {
    const char* name;
    // Each offset counts from the press point, not from the move before it.
    std::vector<Vector2> moves;
    // Frame number, a space, then the event, as in "2 begin". The press is frame 1, so the first
    // move is frame 2.
    std::vector<std::string> expected;
};

// The test framework prints a parameter through this operator, so a failure shows the case's name
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const GestureCase& c) { return os << c.name; }

// The fixture is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class Gesture : public UiFixture, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(Gesture, BecomesClickOrDragAsTheThresholdSays) {
    const GestureCase& c = GetParam();
    makeEventSystem();
    SceneObject& canvas = makeCanvas();
    SceneObject& area = stretch("Area", canvas);
    area.addComponent<Image>();
    LogReceiver& receiver = area.addComponent<LogReceiver>();
    // The receiver writes here; the lambda below moves the lines into the log with their frame
    // numbers.
    std::vector<std::string> raw;
    receiver.log = &raw;
    std::vector<std::string> log;
    int frameNo = 0;
    // Sends one event in a frame of its own. The raw lines are cleared first, so that whatever is
    // there afterwards belongs to this frame. A line "Area:down" in frame 1 loses everything up to
    // the colon and is logged as "1 down".
    const auto run = [&](PointerEvent e) {
        ++frameNo;
        raw.clear();
        frame({e});
        for (const std::string& line : raw) log.push_back(std::to_string(frameNo) + " " + line.substr(line.find(':') + 1));
    };
    const Vector2 start{500.f, 500.f};
    run(down(start.x, start.y));
    for (Vector2 m : c.moves) run(move(start.x + m.x, start.y + m.y));
    // Without moves the release lands on the press point itself, and back() must not be called on
    // an empty list.
    const Vector2 last = c.moves.empty() ? Vector2{0.f} : c.moves.back();
    run(up(start.x + last.x, start.y + last.y));
    EXPECT_EQ(log, c.expected);
}

// The threshold is 10 pixels and counts as reached at exactly 10. It is a straight distance: (6,
// -8) has length 10 and starts a drag although neither axis gets there alone. It is measured from
// the press: the moves to 3, 6 and 12 are each short steps, yet the third, in frame 4, begins the
// drag. Once begun, a drag stays one, so returning to the press point ends with "end" and gives no
// click.
INSTANTIATE_TEST_SUITE_P(
    Table, Gesture,
    ::testing::Values(
        GestureCase{"Tap", {}, {"1 down", "2 up", "2 click"}},
        GestureCase{"NinePixelsIsStillAClick", {{9.f, 0.f}}, {"1 down", "3 up", "3 click"}},
        GestureCase{"TenPixelsBeginsADragWithItsFirstDrag", {{10.f, 0.f}}, {"1 down", "2 begin", "2 drag", "3 up", "3 end"}},
        GestureCase{"DiagonalTenPixels", {{6.f, -8.f}}, {"1 down", "2 begin", "2 drag", "3 up", "3 end"}},
        GestureCase{"SmallMovesThenPastTheThreshold",
                    {{3.f, 0.f}, {6.f, 0.f}, {12.f, 0.f}, {30.f, 0.f}},
                    {"1 down", "4 begin", "4 drag", "5 drag", "6 up", "6 end"}},
        GestureCase{"BackToThePressPointIsStillADrag",
                    {{0.f, 40.f}, {0.f, 0.f}},
                    {"1 down", "2 begin", "2 drag", "3 drag", "4 up", "4 end"}},
        GestureCase{"EveryMoveSendsADragEvenWithoutMovement",
                    {{20.f, 0.f}, {20.f, 0.f}},
                    {"1 down", "2 begin", "2 drag", "3 drag", "4 up", "4 end"}}),
    CaseName{});

TEST_F(UiFixture, DragDataCarriesPressPositionAndDelta) {
    makeEventSystem();
    SceneObject& area = stretch("Area", makeCanvas());
    area.addComponent<Image>();
    LogReceiver& r = area.addComponent<LogReceiver>();
    // All five events arrive in a single frame and are still handled one by one, in order.
    frame({down(100.f, 100.f), move(104.f, 100.f), move(115.f, 100.f), move(115.f, 130.f), up(115.f, 130.f)});
    ASSERT_EQ(r.data.size(), 6u);  // down, begin, drag, drag, up, end
    // The move to 104 is only 4 pixels from the press and sends nothing; the one to 115 is 15 away
    // and begins the drag.
    EXPECT_EQ(r.data[1].position, (Vector2{115.f, 100.f}));
    EXPECT_EQ(r.data[1].pressPosition, (Vector2{100.f, 100.f}));
    // 115 - 104 = 11. The move that stayed under the threshold still counts as the previous
    // position.
    EXPECT_EQ(r.data[2].delta, (Vector2{11.f, 0.f}));  // from the previous move, not from the press
    EXPECT_EQ(r.data[3].delta, (Vector2{0.f, 30.f}));
    EXPECT_EQ(r.data[5].pressPosition, (Vector2{100.f, 100.f}));
}

TEST_F(UiFixture, TheNearestReceiverAboveTheHitGetsEverything) {
    makeEventSystem();
    SceneObject& canvas = makeCanvas();
    SceneObject& outer = stretch("Outer", canvas);
    // Has no image, so the pointer can only reach it through its child. Its 300 by 300 square
    // around (540, 960) holds the icon at its centre.
    SceneObject& inner = box("Inner", outer, {540.f, 960.f}, {300.f, 300.f});
    SceneObject& icon = box("Icon", inner, {150.f, 150.f}, {100.f, 100.f});  // no receiver of its own
    std::vector<std::string> log;
    outer.addComponent<Image>();
    outer.addComponent<LogReceiver>().log = &log;
    inner.addComponent<LogReceiver>().log = &log;
    inner.addComponent<LogReceiver>().log = &log;  // two on one object: both hear it
    icon.addComponent<Image>();
    // Hits the icon and climbs from there to Inner, the first object with receivers. Outer lies
    // above that and hears nothing.
    frame({down(540.f, 960.f), up(540.f, 960.f)});
    // Both receivers get an event before the next event goes out. Receivers on one object are
    // equals; neither uses it up.
    EXPECT_EQ(log, (std::vector<std::string>{"Inner:down", "Inner:down", "Inner:up", "Inner:up", "Inner:click", "Inner:click"}));
    log.clear();
    // Outside Inner's square, which starts at 390 across and 810 up, so Outer's own image takes
    // the hit.
    frame({down(50.f, 50.f), up(50.f, 50.f)});
    EXPECT_EQ(log, (std::vector<std::string>{"Outer:down", "Outer:up", "Outer:click"}));
}

TEST_F(UiFixture, AReleaseAwayFromThePressedReceiverIsNoClick) {
    makeEventSystem();
    SceneObject& canvas = makeCanvas();
    std::vector<std::string> log;
    SceneObject& a = box("A", canvas, {200.f, 200.f}, {200.f, 200.f});
    SceneObject& b = box("B", canvas, {800.f, 200.f}, {200.f, 200.f});
    for (SceneObject* o : {&a, &b}) {
        o->addComponent<Image>();
        o->addComponent<LogReceiver>().log = &log;
    }
    frame({down(200.f, 200.f)});
    frame({up(800.f, 200.f)});  // no move events in between: no drag either
    // The release goes to A, which took the press, and not to B under the pointer. A click would
    // need both on the same receiver.
    EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:up"}));
    log.clear();
    // The two squares reach from 100 to 300 in height, so a press at 500 misses both, and the
    // moves after it have nobody to go to.
    frame({down(200.f, 500.f), move(205.f, 500.f), up(205.f, 500.f)});  // press on nothing
    EXPECT_TRUE(log.empty());
}

TEST_F(UiFixture, ButtonsClickOnlyWhenInteractable) {
    makeEventSystem();
    SceneObject& canvas = makeCanvas();
    SceneObject& menu = stretch("Menu", canvas);
    SceneObject& start = box("Start", menu, {540.f, 960.f}, {600.f, 200.f});
    start.addComponent<Image>();
    Button& button = start.addComponent<Button>();
    int clicks = 0;
    const int id = button.onClick.addListener([&] { ++clicks; });
    const auto tap = [&] { frame({down(540.f, 960.f), up(540.f, 960.f)}); };
    tap();
    EXPECT_EQ(clicks, 1);
    // The move of 60 pixels stays on the button, which spans 240 to 840, so it is the drag and not
    // leaving the button that prevents the click.
    frame({down(540.f, 960.f), move(600.f, 960.f), up(600.f, 960.f)});  // a drag is no click
    EXPECT_EQ(clicks, 1);
    button.setInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1);
    button.setInteractable(true);
    // The group sits on the menu above the button. Its flag must reach down the tree, although the
    // button's own flag is true again.
    CanvasGroup& group = menu.addComponent<CanvasGroup>();
    group.setInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1);
    group.setInteractable(true);
    tap();
    EXPECT_EQ(clicks, 2);
    // The result says whether the id was still registered, so removing it a second time gives
    // false.
    EXPECT_TRUE(button.onClick.removeListener(id));
    EXPECT_FALSE(button.onClick.removeListener(id));
    tap();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, AClickThatHidesItsScreenEndsCleanly) {
    makeEventSystem();
    SceneObject& canvas = makeCanvas();
    SceneObject& menu = stretch("Menu", canvas);
    SceneObject& game = stretch("Game", canvas);
    game.setActive(false);
    game.addComponent<Image>();
    std::vector<std::string> log;
    game.addComponent<LogReceiver>().log = &log;
    SceneObject& start = stretch("Start", menu);
    start.addComponent<Image>();
    // Runs in the middle of dispatching and hides the very button being clicked, so the dispatcher
    // must cope with its target going inactive during the call.
    start.addComponent<Button>().onClick.addListener([&] {
        menu.setActive(false);
        game.setActive(true);
    });
    frame({down(10.f, 10.f), up(10.f, 10.f)});
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_TRUE(log.empty());  // the press began on the menu: the game screen hears nothing of it
    // A fresh press, begun while the game screen is showing, reaches it in full.
    frame({down(10.f, 10.f), up(10.f, 10.f)});
    EXPECT_EQ(log, (std::vector<std::string>{"Game:down", "Game:up", "Game:click"}));
}

TEST_F(UiFixture, OnlyTheCurrentEventSystemDispatches) {
    EventSystem& first = makeEventSystem("First");
    EventSystem& second = makeEventSystem("Second");
    // The one that became active first leads; the second waits in line without handling input.
    EXPECT_EQ(EventSystem::current(), &first);
    SceneObject& area = stretch("Area", makeCanvas());
    area.addComponent<Image>();
    std::vector<std::string> log;
    area.addComponent<LogReceiver>().log = &log;

    frame({down(10.f, 10.f)});
    EXPECT_TRUE(first.isPressing());
    EXPECT_FALSE(second.isPressing());
    frame({up(10.f, 10.f)});
    EXPECT_EQ(log, (std::vector<std::string>{"Area:down", "Area:up", "Area:click"}));  // once, not twice

    // Calling the input step twice in a frame does not hand the same events out again.
    log.clear();
    frame({down(10.f, 10.f), up(10.f, 10.f)});
    // The frame above has already handed out its events, so the log must stay at the three lines
    // down, up and click.
    EventSystem::processInput();
    EXPECT_EQ(log.size(), 3u);

    // Disabling the leader hands its place to the next in line at once, without waiting for a
    // frame.
    first.setEnabled(false);
    EXPECT_EQ(EventSystem::current(), &second);
    log.clear();
    frame({down(10.f, 10.f)});
    EXPECT_TRUE(second.isPressing());
    EXPECT_EQ(log, (std::vector<std::string>{"Area:down"}));
    // Enabled again, the first comes last in line.
    first.setEnabled(true);
    EXPECT_EQ(EventSystem::current(), &second);
    // Deactivating the object takes the system out of line just as disabling the component did.
    second.object().setActive(false);
    EXPECT_EQ(EventSystem::current(), &first);
}

TEST_F(UiFixture, WithoutAnEventSystemNothingIsDispatched) {
    SceneObject& area = stretch("Area", makeCanvas());
    area.addComponent<Image>();
    std::vector<std::string> log;
    area.addComponent<LogReceiver>().log = &log;
    frame({down(10.f, 10.f), up(10.f, 10.f)});
    EXPECT_TRUE(log.empty());
}

TEST_F(UiFixture, TriggerListsOfAPlainReceiver) {
    makeEventSystem();
    SceneObject& area = stretch("Area", makeCanvas());
    area.addComponent<Image>();
    PointerReceiver& receiver = area.addComponent<PointerReceiver>();
    std::vector<std::string> log;
    // Each event kind has its own listener list. Kinds without a listener, here down, up, drag and
    // end, leave no trace.
    receiver.trigger(PointerEventKind::BeginDrag).addListener([&](const PointerEventData&) { log.push_back("begin"); });
    receiver.trigger(PointerEventKind::PointerClick).addListener([&](const PointerEventData&) { log.push_back("click"); });
    // Two gestures in one frame: a tap, then a 30 pixel drag. The first yields only "click", the
    // second only "begin", which also shows that no press state leaks from one to the next.
    frame({down(10.f, 10.f), up(10.f, 10.f), down(10.f, 10.f), move(40.f, 10.f), up(40.f, 10.f)});
    EXPECT_EQ(log, (std::vector<std::string>{"click", "begin"}));
}

TEST_F(UiFixture, ButtonTintShowsPressedAndDisabled) {
    makeEventSystem();
    SceneObject& b = stretch("B", makeCanvas());
    Image& img = b.addComponent<Image>();
    img.setColor({1.f, 0.f, 0.f, 1.f});
    Button& button = b.addComponent<Button>();
    // The tint is multiplied into the image's colour channel by channel: red 1 * 0.5 = 0.5, while
    // green and blue stay 0 and alpha stays 1.
    button.setPressedColor({0.5f, 0.5f, 0.5f, 1.f});
    EXPECT_EQ(img.drawColor(), (Color{1.f, 0.f, 0.f, 1.f}));
    frame({down(10.f, 10.f)});
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(img.drawColor(), (Color{0.5f, 0.f, 0.f, 1.f}));
    frame({up(10.f, 10.f)});
    // The full red returns after the release, so the tint must not have been written into the
    // image's own colour.
    EXPECT_EQ(img.drawColor(), (Color{1.f, 0.f, 0.f, 1.f}));
    button.setDisabledColor({1.f, 1.f, 1.f, 0.5f});
    button.setInteractable(false);
    // The disabled tint shows without any frame in between. Its alpha multiplies as well: 1 * 0.5.
    EXPECT_EQ(img.drawColor(), (Color{1.f, 0.f, 0.f, 0.5f}));
}

}  // namespace
}  // namespace uitest
