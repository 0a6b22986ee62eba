// Where a UI element is and how big: anchors in its parent's rect, a pivot, an anchored position and a
// size delta, in reference pixels of its canvas.
//
// - The size comes from the anchors and the size delta against the parent's rect:
//   size = parentSize * (anchorMax - anchorMin) + sizeDelta.
// - The transform's local position is the truth for where the pivot is. Setting the world position
//   to (x, y, 0) puts the pivot at screen pixel (x, y); anchoredPosition() then reads back the offset
//   of the pivot from the anchors' reference point (the point between the anchors that the pivot
//   picks).
// - When the parent's rect changes (the screen was resized, the parent's size changed) the anchored
//   position is kept and the transform follows.
// - In a scene file the layout fields win over the object's "position"; a UiRect whose file gives none
//   of them keeps the position.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "engine/ui/ScreenRect.hpp"

namespace engine {

class Canvas;
class UiRect;

// A layout value that tells its rect when a scene file or a clone writes it.
template <class V>
struct LayoutField {
    V value{};
    UiRect* owner = nullptr;
};

class UiRect : public Component {
public:
    // A rect in local units (reference pixels), relative to its own pivot.
    struct LocalRect {
        Vector2 min{0.f};
        Vector2 size{0.f};
        bool operator==(const LocalRect&) const = default;
    };

    UiRect();
    static void describe(Describe<UiRect>& d);

    Vector2 anchorMin() const { return anchorMin_.value; }
    Vector2 anchorMax() const { return anchorMax_.value; }
    Vector2 pivot() const { return pivot_.value; }
    Vector2 sizeDelta() const { return sizeDelta_.value; }
    // Reads the transform first, so a position set through the transform reads back here.
    Vector2 anchoredPosition();

    // Anchor and pivot changes keep the anchored position (the element moves with its anchors).
    void setAnchorMin(Vector2 anchor);
    void setAnchorMax(Vector2 anchor);
    void setAnchors(Vector2 min, Vector2 max);
    void setPivot(Vector2 pivot);
    void setAnchoredPosition(Vector2 position);
    void setSizeDelta(Vector2 sizeDelta);

    // Size in reference pixels; rect relative to the pivot, in reference pixels.
    Vector2 size();
    LocalRect localRect();
    // The rect in screen pixels (its axis-aligned bounds when rotated).
    ScreenRect worldRect();
    // The same from the transforms as they stand, without bringing the parents in step first (the UI's
    // walk, which syncs top-down).
    ScreenRect screenBounds();

    // Brings the anchored position and the transform in step with each other and with the parent's
    // rect. The UI calls it top-down each frame; reading a rect does it for the chain of parents.
    void sync();

    // The UI's top-down walk looks up once per object the canvas that lays it over the screen, if
    // any, and hands each rect no canvas drives its parent's rect instead of working it out again from
    // every ancestor: the same as sync(), localRect() and screenBounds(), given the parent's rect.
    static Canvas* drivingCanvasOf(const SceneObject& object);
    static LocalRect canvasRect(const Canvas& canvas);
    void followParent(const LocalRect& parent);
    LocalRect localRectWithin(const LocalRect& parent) const;
    ScreenRect screenBoundsOf(const LocalRect& own);
    static LocalRect parentRect(const SceneObject& object) { return parentRectOf(object); }

    void awake() override;

    // Called when a scene file or a clone writes a layout field.
    void layoutFieldsChanged() { apply(); }

private:
    static LocalRect parentRectOf(const SceneObject& object);
    Vector2 anchorReference(const LocalRect& parent) const;
    Canvas* drivingCanvas() const { return drivingCanvasOf(object()); }
    void syncChain();
    void apply();

    LayoutField<Vector2> anchorMin_;
    LayoutField<Vector2> anchorMax_;
    LayoutField<Vector2> pivot_;
    LayoutField<Vector2> anchoredPosition_;
    LayoutField<Vector2> sizeDelta_;

    bool synced_ = false;
    Vector3 syncedLocal_{0.f};
    LocalRect lastParent_;
};

template <class V>
struct FieldCodec<LayoutField<V>> {
    static void load(LayoutField<V>& field, const Json& j, LoadContext& ctx, const std::string& path) {
        FieldCodec<V>::load(field.value, j, ctx, path);
        if (field.owner) field.owner->layoutFieldsChanged();
    }
    static void copy(LayoutField<V>& target, const LayoutField<V>& source, CloneContext&) {
        target.value = source.value;
        if (target.owner) target.owner->layoutFieldsChanged();
    }
};

}  // namespace engine
