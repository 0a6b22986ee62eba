/*
 * Works out each element's rect from its parent's rect, and keeps the anchored position and the
 * transform's local position in agreement. Two paths do this: followParent() lets a moved
 * transform win and otherwise follows the parent, while apply() lets the layout fields win. Both
 * record the resulting position and parent rect, which the next followParent() compares against to
 * tell which side changed. An object driven by an enabled root canvas takes the canvas's rect and
 * skips both paths.
 */
#include "engine/ui/UiRect.hpp"

#include "engine/ui/Canvas.hpp"

#include <algorithm>

namespace engine {

UiRect::UiRect() {
    // The owner pointer lets a load or clone write reach apply(). A clone copies only the value,
    // so each field keeps pointing at its own rect.
    anchorMin_ = {Vector2{0.5f}, this};
    anchorMax_ = {Vector2{0.5f}, this};
    pivot_ = {Vector2{0.5f}, this};
    anchoredPosition_ = {Vector2{0.f}, this};
    sizeDelta_ = {Vector2{100.f}, this};
}

void UiRect::describe(Describe<UiRect>& d) {
    d.field("anchorMin", &UiRect::anchorMin_)
        .field("anchorMax", &UiRect::anchorMax_)
        .field("pivot", &UiRect::pivot_)
        .field("anchoredPosition", &UiRect::anchoredPosition_)
        .field("sizeDelta", &UiRect::sizeDelta_);
}

Canvas* UiRect::drivingCanvasOf(const SceneObject& object) {
    Canvas* c = object.getComponent<Canvas>();
    return c && c->enabled() && c->isRootCanvas() ? c : nullptr;
}

UiRect::LocalRect UiRect::canvasRect(const Canvas& canvas) {
    const Vector2 s = canvas.size();
    // Centred on the origin whatever the pivot field says: 1080 x 1920 gives min (-540, -960).
    return {-0.5f * s, s};
}

UiRect::LocalRect UiRect::parentRectOf(const SceneObject& object) {
    const SceneObject* parent = object.parent();
    if (!parent) return {};
    // The canvas is asked first, so a UiRect on the same object does not decide the size its
    // children see.
    if (const Canvas* c = drivingCanvasOf(*parent)) return canvasRect(*c);
    if (UiRect* r = parent->getComponent<UiRect>()) return r->localRect();
    return {};
}

Vector2 UiRect::anchorReference(const LocalRect& parent) const {
    const Vector2 lo = anchorMin_.value, hi = anchorMax_.value;
    // With parent x from -540 to 540, anchors 0 and 1 and pivot 0.25, the reference x is -540 +
    // 1080 * 0.25 = -270.
    return parent.min + parent.size * (lo + (hi - lo) * pivot_.value);
}

Vector2 UiRect::size() {
    if (const Canvas* c = drivingCanvas()) return c->size();
    const LocalRect parent = parentRectOf(object());
    // Stretched anchors make the delta a margin: parent width 1080, anchors 0 to 1 and delta -40
    // give 1040.
    return parent.size * (anchorMax_.value - anchorMin_.value) + sizeDelta_.value;
}

UiRect::LocalRect UiRect::localRect() {
    if (const Canvas* c = drivingCanvas()) return canvasRect(*c);
    return localRectWithin(parentRectOf(object()));
}

UiRect::LocalRect UiRect::localRectWithin(const LocalRect& parent) const {
    const Vector2 s = parent.size * (anchorMax_.value - anchorMin_.value) + sizeDelta_.value;
    return {-pivot_.value * s, s};
}

void UiRect::sync() {
    if (drivingCanvas()) return;
    followParent(parentRectOf(object()));
}

void UiRect::followParent(const LocalRect& parent) {
    Vector3 local = transform().localPosition();
    // An exact comparison; a moved transform wins even if the parent's rect changed too.
    if (!synced_ || local != syncedLocal_) {
        // First sight of the transform, or code moved it: the transform is the truth.
        anchoredPosition_.value = Vector2(local) - anchorReference(parent);
    } else if (parent != lastParent_) {
        // The parent's rect changed: keep the anchored position.
        const Vector2 p = anchorReference(parent) + anchoredPosition_.value;
        local = {p.x, p.y, local.z};
        transform().setLocalPosition(local);
    }
    syncedLocal_ = local;
    lastParent_ = parent;
    synced_ = true;
}

void UiRect::apply() {
    // The layout fields are the truth: the transform follows them.
    if (drivingCanvas()) return;
    const LocalRect parent = parentRectOf(object());
    Vector3 local = transform().localPosition();
    const Vector2 p = anchorReference(parent) + anchoredPosition_.value;
    local = {p.x, p.y, local.z};
    // Writes only on a real change, z being kept as it was.
    if (local != transform().localPosition()) transform().setLocalPosition(local);
    syncedLocal_ = local;
    lastParent_ = parent;
    synced_ = true;
}

void UiRect::syncChain() {
    // Parents first: a child's world rect stands on its parents' transforms.
    std::vector<SceneObject*> chain;
    for (SceneObject* o = &object(); o; o = o->parent()) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (Canvas* c = (*it)->getComponent<Canvas>(); c && c->enabled()) c->refresh();
        if (UiRect* r = (*it)->getComponent<UiRect>()) r->sync();
    }
}

void UiRect::awake() { sync(); }

Vector2 UiRect::anchoredPosition() {
    syncChain();
    return anchoredPosition_.value;
}

void UiRect::setAnchorMin(Vector2 anchor) { setAnchors(anchor, anchorMax_.value); }
void UiRect::setAnchorMax(Vector2 anchor) { setAnchors(anchorMin_.value, anchor); }

void UiRect::setAnchors(Vector2 min, Vector2 max) {
    sync();  // a position set through the transform becomes the anchored position first
    anchorMin_.value = min;
    anchorMax_.value = max;
    apply();
}

void UiRect::setPivot(Vector2 pivot) {
    // Must run before the pivot changes, because the anchor reference depends on it.
    sync();
    pivot_.value = pivot;
    apply();
}

void UiRect::setAnchoredPosition(Vector2 position) {
    // No sync() first: it could only recompute the value being replaced here.
    anchoredPosition_.value = position;
    apply();
}

void UiRect::setSizeDelta(Vector2 sizeDelta) {
    sync();
    sizeDelta_.value = sizeDelta;
    apply();
}

ScreenRect UiRect::worldRect() {
    syncChain();
    return screenBounds();
}

ScreenRect UiRect::screenBounds() { return screenBoundsOf(localRect()); }

ScreenRect UiRect::screenBoundsOf(const LocalRect& r) {
    const Matrix4& m = transform().localToWorld();
    Vector2 lo{0.f}, hi{0.f};
    const Vector2 corners[4] = {r.min, {r.min.x + r.size.x, r.min.y}, {r.min.x, r.min.y + r.size.y}, r.min + r.size};
    for (int i = 0; i < 4; ++i) {
        const Vector2 w = Vector2(m * glm::vec4(corners[i].x, corners[i].y, 0.f, 1.f));
        // The first corner seeds both bounds, otherwise the origin would always be included.
        lo = i == 0 ? w : glm::min(lo, w);
        hi = i == 0 ? w : glm::max(hi, w);
    }
    return ScreenRect::fromMinMax(lo, hi);
}

}  // namespace engine
