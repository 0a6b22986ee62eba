#include "game/input/ArcPreview.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/input/Mark.hpp"
#include "game/input/SpawnPoint.hpp"

#include <algorithm>
#include <vector>

namespace Quorvik {
namespace {
engine::LineRenderer* LineOf(const SpawnPoint* spawn) {
    return spawn ? spawn->object().getComponent<engine::LineRenderer>() : nullptr;
}

// The size of the ball the player throws: the held ball's collider, at its scale in the world. Without
// one the arc is tested along the centre alone.
float BallRadius(const SpawnPoint& spawn) {
    const Ball* held = spawn.Ball.get();
    const auto* sphere = held ? held->object().getComponent<engine::SphereCollider>() : nullptr;
    if (!sphere) return 0.f;
    const engine::Vector3 scale = glm::abs(sphere->transform().lossyScale());
    return sphere->radius() * std::max({scale.x, scale.y, scale.z});
}

// The thrown ball's per-second drag (the ball template's rigid body).
float BallDrag(const StaticData& data) {
    const Ball* ball = data.Ball.get();
    return ball && ball->Rigidbody ? std::max(0.f, ball->Rigidbody->drag()) : 0.f;
}

// The flight as the physics steps it: gravity, then the drag's slowing by 1 / (1 + drag x step), then
// the move, once per fixed step. A long throw comes down measurably short of (and, by the stepping,
// a little below) the closed ballistic curve, and the marker must stand where the ball comes down.
class SteppedFlight {
public:
    SteppedFlight(engine::Vector3 start, engine::Vector3 velocity, float drag)
        : position_(start), velocity_(velocity), slow_(1.f / (1.f + drag * kStep)) {}

    // The position at flight time t (the samples come in order).
    engine::Vector3 At(float t, engine::Vector3 gravity) {
        for (; stepped_ + kStep * 0.5f < t; stepped_ += kStep) {
            velocity_ = (velocity_ + gravity * kStep) * slow_;
            position_ += velocity_ * kStep;
        }
        return position_;
    }

private:
    static constexpr float kStep = static_cast<float>(engine::kFixedStep);
    engine::Vector3 position_;
    engine::Vector3 velocity_;
    float slow_ = 1.f;
    float stepped_ = 0.f;
};

bool LandsOnTarget(const engine::Collider& collider) {
    const engine::SceneObject& o = collider.object();
    return o.compareTag("Slope") || o.compareTag("Chair");
}
}  // namespace

ArcPreviewShown DrawArcPreview(const SceneData& scene, const StaticData& data, engine::Vector3 velocity) {
    ArcPreviewShown shown;
    SpawnPoint* spawn = scene.SpawnPointControllDirection.get();
    engine::LineRenderer* line = LineOf(spawn);
    if (!line) return shown;

    const engine::Vector3 p0 = spawn->transform().position();
    const float radius = BallRadius(*spawn);
    SteppedFlight flight(p0, velocity, BallDrag(data));
    const int n = data.ArcResolution;
    std::vector<engine::Vector3> points(static_cast<size_t>(n > 0 ? n : 0), engine::Vector3{0.f});
    line->setPositionCount(n);
    shown.Points = n > 0 ? n : 0;

    for (int i = 0; i < n; ++i) {
        const engine::Vector3 g = engine::physics().gravity();
        const float t = kArcSampleSpacing * static_cast<float>(i);
        points[static_cast<size_t>(i)] = flight.At(t, g);
        if (i == 0) continue;

        // The segment from the previous sample, swept by the ball's own sphere (a ray along its centre
        // would miss what the ball's side touches): the first one that meets a collider ends the line.
        // The hand and the held ball are not in the thrown ball's way.
        const engine::Vector3 from = points[static_cast<size_t>(i - 1)];
        const engine::Vector3 segment = points[static_cast<size_t>(i)] - from;
        const auto hit = engine::physics().sphereCast(from, radius, segment, glm::length(segment), engine::kAllLayers,
                                                      true, &spawn->transform());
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
        shown.Points = i;
        break;
    }

    line->setPositions(points);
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
