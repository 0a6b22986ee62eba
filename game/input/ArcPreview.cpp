/*
 * Samples a ballistic arc from the spawn point and casts a ray along each stretch between samples
 * until one meets a collider. That first hit shortens the line and places and colours the marker.
 * No state is kept here between calls: what is shown lives in the scene's line renderer and
 * marker, which HideArcPreview switches off again.
 */
#include "game/input/ArcPreview.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/input/Mark.hpp"
#include "game/input/SpawnPoint.hpp"

#include <vector>

namespace Quorvik {
namespace {
engine::LineRenderer* LineOf(const SpawnPoint* spawn) {
    return spawn ? spawn->object().getComponent<engine::LineRenderer>() : nullptr;
}

bool LandsOnTarget(const engine::Collider& collider) {
    const engine::SceneObject& o = collider.object();
    return o.compareTag("Slope") || o.compareTag("Chair");
}
}  // namespace

ArcPreviewShown DrawArcPreview(const SceneData& scene, const StaticData& data, engine::Vector3 velocity) {
    ArcPreviewShown shown;
    SpawnPoint* spawn = scene.SpawnPointControllDirection.get();
    engine::LineRenderer* line = LineOf(spawn);
    // Returning here leaves the marker untouched, and the caller sees Drawn false with no landing.
    if (!line) return shown;

    const engine::Vector3 p0 = spawn->transform().position();
    const int n = data.ArcResolution;
    // A negative ArcResolution cast to size_t would ask for a huge vector, so it counts as zero.
    std::vector<engine::Vector3> points(static_cast<size_t>(n > 0 ? n : 0), engine::Vector3{0.f});
    line->setPositionCount(n);
    shown.Points = n > 0 ? n : 0;

    for (int i = 0; i < n; ++i) {
        const engine::Vector3 g = engine::physics().gravity();
        const float t = kArcSampleSpacing * static_cast<float>(i);
        // Sample 3, for example, is at 0.3 s: p0 + velocity * 0.3 + g * 0.045.
        points[static_cast<size_t>(i)] = p0 + velocity * t + 0.5f * g * t * t;
        if (i == 0) continue;

        // The segment from the previous sample: the first one that meets a collider ends the line.
        const engine::Vector3 from = points[static_cast<size_t>(i - 1)];
        const engine::Vector3 segment = points[static_cast<size_t>(i)] - from;
        // The ray stops at this sample, since beyond it the curve bends away from the straight
        // segment.
        const auto hit = engine::physics().raycast(from, segment, glm::length(segment));
        if (!hit) continue;

        const bool onTarget = LandsOnTarget(*hit->collider);
        if (Mark* marker = scene.Marker.get()) {
            if (engine::SceneObject* view = marker->View.get(); view && !view->activeSelf()) view->setActive(true);
            marker->transform().setPosition(hit->point);
            marker->transform().setRotation(engine::lookRotation(hit->normal, engine::kUp));
            const engine::Color color = onTarget ? data.ArcColorGreen : data.ArcColorRed;
            for (const engine::Ref<engine::MeshRenderer>& renderer : marker->MeshRenderers)
                if (renderer) renderer->setColor(color);
            marker->ShowCue(onTarget, data.MarkCue.get());
        }
        shown.Landing = ArcLanding{hit->point, onTarget};
        // The line ends at the last sample before the contact; the segment that hit is not drawn.
        line->setPositionCount(i);
        // A hit between samples 3 and 4 is found at i = 4, leaving four points, 0 to 3.
        shown.Points = i;
        break;
    }

    line->setPositions(points);
    // Needed on every draw, because HideArcPreview disables the renderer.
    line->setEnabled(true);
    shown.Drawn = true;
    return shown;
}

void HideArcPreview(const SceneData& scene) {
    if (Mark* marker = scene.Marker.get())
        if (engine::SceneObject* view = marker->View.get()) view->setActive(false);
    if (engine::LineRenderer* line = LineOf(scene.SpawnPointControllDirection.get())) line->setEnabled(false);
}

}  // namespace Quorvik
