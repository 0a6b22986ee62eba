#include "game/input/LineRenderViewSystem.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/core/RuntimeData.hpp"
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

void LineRenderViewSystem::run() {
    for (engine::ecs::Entity entity : _filter.iterate()) {
        switch (entity.get<ViewDirectionEvent>().Type) {
            case DirectionType::OnDrag: Draw(); break;
            case DirectionType::OnEndDrag: Hide(); break;
            case DirectionType::OnBegin: break;
        }
    }
}

void LineRenderViewSystem::Draw() {
    SpawnPoint* spawn = Scene->SpawnPointControllDirection.get();
    engine::LineRenderer* line = LineOf(spawn);
    if (!line) return;

    const engine::Vector3 p0 = spawn->transform().position();
    const engine::Vector3 v = Runtime->DirectionMultiply;
    const int n = Static->ArcResolution;
    std::vector<engine::Vector3> points(static_cast<size_t>(n > 0 ? n : 0), engine::Vector3{0.f});
    line->setPositionCount(n);

    for (int i = 0; i < n; ++i) {
        const engine::Vector3 g = engine::physics().gravity();
        const float t = kArcSampleSpacing * static_cast<float>(i);
        points[static_cast<size_t>(i)] = p0 + v * t + 0.5f * g * t * t;
        if (i == 0) continue;

        // The segment from the previous sample: the first one that meets a collider ends the line.
        const engine::Vector3 from = points[static_cast<size_t>(i - 1)];
        const engine::Vector3 segment = points[static_cast<size_t>(i)] - from;
        const auto hit = engine::physics().raycast(from, segment, glm::length(segment));
        if (!hit) continue;

        if (Mark* marker = Scene->Marker.get()) {
            if (engine::SceneObject* view = marker->View.get(); view && !view->activeSelf()) view->setActive(true);
            marker->transform().setPosition(hit->point);
            marker->transform().setRotation(engine::lookRotation(hit->normal, engine::kUp));
            const bool onTarget = LandsOnTarget(*hit->collider);
            const engine::Color color = onTarget ? Static->ArcColorGreen : Static->ArcColorRed;
            for (const engine::Ref<engine::MeshRenderer>& renderer : marker->MeshRenderers)
                if (renderer) renderer->setColor(color);
            marker->ShowCue(onTarget, Static->MarkCue.get());
        }
        // The line ends at the last sample before the contact; the segment that hit is not drawn.
        line->setPositionCount(i);
        break;
    }

    line->setPositions(points);
    line->setEnabled(true);
}

void LineRenderViewSystem::Hide() {
    if (Mark* marker = Scene->Marker.get())
        if (engine::SceneObject* view = marker->View.get()) view->setActive(false);
    if (engine::LineRenderer* line = LineOf(Scene->SpawnPointControllDirection.get())) line->setEnabled(false);
}

}  // namespace Quorvik
