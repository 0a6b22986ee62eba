// A tiny UI world for the tests: a clean scene manager and input state, the UI types registered, and
// one frame's input step at a time.
#pragma once

#include "engine/platform/Log.hpp"
#include "engine/ui/Ui.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace uitest {

using namespace engine;

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        scenes().reset();
        input().reset();
        setTextMeasurer({});
        registerUiTypes();
    }
    void TearDown() override {
        scenes().reset();
        input().reset();
        setTextMeasurer({});
        setLogToStderr(true);
    }

    // A root canvas matching width (the game's portrait layout).
    SceneObject& makeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        SceneObject& o = scenes().createObject(name);
        Canvas& c = o.addComponent<Canvas>();
        c.setSortOrder(sortOrder);
        return o;
    }

    EventSystem& makeEventSystem(const std::string& name = "EventSystem") {
        return scenes().createObject(name).addComponent<EventSystem>();
    }

    // A UI element with anchors, pivot, anchored position and size delta, in reference pixels.
    SceneObject& element(const std::string& name, SceneObject& parent, Vector2 anchorMin, Vector2 anchorMax,
                         Vector2 pivot, Vector2 anchored, Vector2 sizeDelta) {
        SceneObject& o = createUiObject(name, &parent);
        UiRect& r = *o.getComponent<UiRect>();
        r.setAnchors(anchorMin, anchorMax);
        r.setPivot(pivot);
        r.setSizeDelta(sizeDelta);
        r.setAnchoredPosition(anchored);
        return o;
    }

    // A full-screen element (anchors stretched over the parent).
    SceneObject& stretch(const std::string& name, SceneObject& parent) {
        return element(name, parent, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    }

    // An element of a given size centred at a point of its parent (measured from the parent's bottom-left).
    SceneObject& box(const std::string& name, SceneObject& parent, Vector2 centreFromBottomLeft, Vector2 size) {
        return element(name, parent, {0.f, 0.f}, {0.f, 0.f}, {0.5f, 0.5f}, centreFromBottomLeft, size);
    }

    static ScreenRect rectOf(SceneObject& o) { return o.getComponent<UiRect>()->worldRect(); }

    // One frame's input step: the events pushed, then the dispatcher.
    static void frame(std::initializer_list<PointerEvent> events) {
        input().beginFrame();
        for (const PointerEvent& e : events) input().pushPointer(e);
        EventSystem::processInput();
    }
    static PointerEvent down(float x, float y) { return {PointerEvent::Type::Down, {x, y}}; }
    static PointerEvent move(float x, float y) { return {PointerEvent::Type::Move, {x, y}}; }
    static PointerEvent up(float x, float y) { return {PointerEvent::Type::Up, {x, y}}; }
};

// Records every pointer callback it gets, as "name:kind" lines, into a shared log.
class LogReceiver : public PointerReceiver {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<PointerEventData> data;

    void onPointerDown(const PointerEventData& e) override { note("down", e); }
    void onPointerUp(const PointerEventData& e) override { note("up", e); }
    void onPointerClick(const PointerEventData& e) override { note("click", e); }
    void onBeginDrag(const PointerEventData& e) override { note("begin", e); }
    void onDrag(const PointerEventData& e) override { note("drag", e); }
    void onEndDrag(const PointerEventData& e) override { note("end", e); }

private:
    void note(const char* kind, const PointerEventData& e) {
        if (log) log->push_back(object().name + ":" + kind);
        data.push_back(e);
    }
};

// Names parameterised cases after their row's `name`.
struct CaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& row) const {
        return row.param.name;
    }
};

inline void expectRect(const ScreenRect& actual, const ScreenRect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.width, expected.width, tolerance) << "width";
    EXPECT_NEAR(actual.height, expected.height, tolerance) << "height";
}

}  // namespace uitest
