#include "engine/ui/UiTree.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/GridLayout.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiRegistry.hpp"

#include <algorithm>

namespace engine {
namespace {

// One graphic as the walk met it, in draw order.
struct Visit {
    Graphic* graphic;
    UiDrawContext context;
    bool blocksRaycasts;
};

struct WalkState {
    float alpha = 1.f;
    bool blocksRaycasts = true;
    std::optional<ScreenRect> clip;
};

// The components of one object the walk cares about, found in one pass over its list.
struct Parts {
    UiRect* rect = nullptr;
    GridLayout* grid = nullptr;
    bool mask = false;
    std::vector<CanvasGroup*> groups;
    std::vector<Graphic*> graphics;
};

// The part types are unrelated (no component is two of them), so each is looked up on its own through
// the object's remembered lookups instead of casting every component to every type each frame.
// Laying out needs only the rect and the grid; the rest is for drawing and hit tests.
void findParts(const SceneObject& o, Parts& parts, bool drawing) {
    parts.rect = o.getComponent<UiRect>();
    o.forEachComponent<GridLayout>([&](GridLayout& g) {
        if (g.enabled() && !parts.grid) parts.grid = &g;
    });
    if (!drawing) return;
    o.forEachComponent<Graphic>([&](Graphic& g) {
        if (g.enabled()) parts.graphics.push_back(&g);
    });
    o.forEachComponent<CanvasGroup>([&](CanvasGroup& g) {
        if (g.enabled()) parts.groups.push_back(&g);
    });
    o.forEachComponent<RectMask>([&](RectMask& m) { parts.mask = parts.mask || m.enabled(); });
}

// parentRect: the rect o's parent gives its children, passed down so no rect works out its
// ancestors' rects again.
void walk(SceneObject& o, WalkState state, const ScreenRect* canvasRect, const UiRect::LocalRect& parentRect,
          std::vector<Visit>* out) {
    if (o.isDestroyed() || !o.activeSelf()) return;
    Parts parts;
    findParts(o, parts, out != nullptr);
    for (const CanvasGroup* g : parts.groups) {
        if (g->ignoreParentGroups()) state = WalkState{1.f, true, state.clip};
        state.alpha *= g->alpha();
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts();
    }
    if (parts.grid) parts.grid->arrange();
    // The rect the object covers is also the one its children's anchors stand in.
    const Canvas* driving = UiRect::drivingCanvasOf(o);
    UiRect::LocalRect own;
    if (driving) {
        own = UiRect::canvasRect(*driving);
    } else if (parts.rect) {
        if (!canvasRect) parts.rect->followParent(parentRect);
        own = parts.rect->localRectWithin(parentRect);
    }
    ScreenRect rect;
    if (!out) {
        // Laying out only: no screen rect is wanted.
    } else if (canvasRect) {
        rect = *canvasRect;
    } else if (parts.rect) {
        rect = parts.rect->screenBoundsOf(own);
    } else {
        const Vector3 p = o.transform().position();
        rect = {p.x, p.y, 0.f, 0.f};
    }
    if (out && !parts.graphics.empty()) {
        const Vector3 s = o.transform().lossyScale();
        for (Graphic* g : parts.graphics)
            out->push_back({g, UiDrawContext{rect, Vector2{s.x, s.y}, state.alpha, state.clip}, state.blocksRaycasts});
    }
    if (parts.mask) state.clip = state.clip ? state.clip->intersect(rect) : rect;
    if (o.transform().children().empty()) return;
    for (Transform* child : o.transform().children()) walk(child->object(), state, nullptr, own, out);
}

void walkAll(std::vector<Visit>* out) {
    for (Canvas* canvas : activeCanvases()) {
        canvas->placeOverScreen();
        const ScreenRect screen = canvas->screenRect();
        walk(canvas->object(), WalkState{}, &screen, UiRect::parentRect(canvas->object()), out);
    }
}

}  // namespace

std::vector<Canvas*> activeCanvases() {
    const auto drawsBefore = [](const Canvas* a, const Canvas* b) {
        return a->sortOrder() != b->sortOrder() ? a->sortOrder() < b->sortOrder() : a->serial() < b->serial();
    };
    // Each goes in after those it does not draw before: the order a stable sort gives, without the
    // sort's scratch buffer every frame (there are only a few canvases).
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : detail::uiRegistry().canvases)
        if (Canvas* c = ref.get(); c && c->isActiveAndEnabled() && c->isRootCanvas())
            out.insert(std::upper_bound(out.begin(), out.end(), c, drawsBefore), c);
    return out;
}

void layoutUi() { walkAll(nullptr); }

void collectUiDraws(UiDrawList& out) {
    out.clear();
    std::vector<Visit> visits;
    walkAll(&visits);
    for (const Visit& v : visits)
        if (v.context.alpha > 0.f) v.graphic->appendDraws(v.context, out);
}

Graphic* raycastUi(Vector2 screenPoint) {
    std::vector<Visit> visits;
    walkAll(&visits);
    for (auto it = visits.rbegin(); it != visits.rend(); ++it) {
        const Visit& v = *it;
        if (!v.blocksRaycasts || !v.graphic->raycastTarget()) continue;
        if (!v.context.rect.contains(screenPoint)) continue;
        if (v.context.clip && !v.context.clip->contains(screenPoint)) continue;
        return v.graphic;
    }
    return nullptr;
}

SceneObject& createUiObject(std::string name, SceneObject* parent) {
    SceneObject& o = scenes().createObject(std::move(name), parent ? &parent->transform() : nullptr);
    o.addComponent<UiRect>();
    return o;
}

}  // namespace engine
