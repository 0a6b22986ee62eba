// The actors' contact bridge in a running level: 200 clones of the game's ball template, bound as actors,
// bouncing on 20 chairs of a target chain and a floor (walled in), stepped as the frame steps them (the
// level's fixed-step group with the contact classifier, one physics step, the contact callbacks into the
// actors), against bare Bullet stepping the same bodies with no callbacks. Prints the ratio (see
// bench/README.md).
#include "app/Registration.hpp"
#include "engine/ecs/Ecs.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/DynamicsWorld.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Assets.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/Components.hpp"
#include "game/core/Game.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine;
using Json = nlohmann::json;

constexpr int kBalls = 200;
constexpr int kChairs = 20;
constexpr int kSteps = 500;
constexpr double kTarget = 1.15;  // the level adds at most 15 % to the bare step

// The ball template's body, as prefabs/Ball sets it (checked against the clone when the level is built).
constexpr float kRadius = 0.25f;
constexpr float kBallBounce = 0.45f;
constexpr float kBallFriction = 0.4f;
constexpr float kDrag = 0.05f, kAngularDrag = 0.2f;
// The level's surfaces: springy (the largest bounce wins against a ball) so that the balls stay live.
constexpr float kSurfaceBounce = 1.f;
constexpr float kSurfaceFriction = 1.f;

struct Start {
    Vector3 position, velocity;
};
struct Box {
    std::string name, tag;
    Vector3 position, size;
};

// The same scene for both runs: balls dropped and thrown over the chairs.
std::vector<Start> balls() {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> across(-5.f, 5.f), height(1.f, 6.f), sideways(-3.f, 3.f), up(0.f, 5.f);
    std::vector<Start> out;
    for (int i = 0; i < kBalls; ++i) {
        const Vector3 p{across(random), height(random), across(random)};
        const Vector3 v{sideways(random), up(random), sideways(random)};
        out.push_back({p, v});
    }
    return out;
}

// The floor, four walls, and the chairs in a 5 x 4 grid.
std::vector<Box> boxes() {
    std::vector<Box> out{{"Floor", "Floor", {0.f, -0.05f, 0.f}, {40.f, 0.1f, 40.f}},
                         {"Wall W", "Untagged", {-7.f, 5.f, 0.f}, {0.2f, 10.f, 14.f}},
                         {"Wall E", "Untagged", {7.f, 5.f, 0.f}, {0.2f, 10.f, 14.f}},
                         {"Wall S", "Untagged", {0.f, 5.f, -7.f}, {14.f, 10.f, 0.2f}},
                         {"Wall N", "Untagged", {0.f, 5.f, 7.f}, {14.f, 10.f, 0.2f}}};
    for (int i = 0; i < kChairs; ++i)
        out.push_back({"Chair " + std::to_string(i), "Chair", {-4.f + 2.f * float(i % 5), 0.45f, -3.f + 2.f * float(i / 5)}, {0.8f, 0.9f, 0.8f}});
    return out;
}

Vector3 checksumOf(const std::vector<Vector3>& positions) {
    Vector3 sum{0.f};
    for (const Vector3& p : positions) sum += p;
    return sum;
}

// --- bare Bullet ------------------------------------------------------------------------------------

constexpr int kBallIndex = 1;  // user index of the bare balls

// The same surface values the engine's materials combine to: ball on ball Average, ball on a surface
// the surface's Maximum bounce and Multiply friction.
btScalar bareRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const bool ballA = a->getUserIndex() == kBallIndex, ballB = b->getUserIndex() == kBallIndex;
    if (ballA && ballB)
        return PhysicMaterial::combine(kBallBounce, PhysicMaterialCombine::Average, kBallBounce, PhysicMaterialCombine::Average);
    return PhysicMaterial::combine(kBallBounce, PhysicMaterialCombine::Average, kSurfaceBounce, PhysicMaterialCombine::Maximum);
}
btScalar bareFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const bool ballA = a->getUserIndex() == kBallIndex, ballB = b->getUserIndex() == kBallIndex;
    if (ballA && ballB)
        return PhysicMaterial::combine(kBallFriction, PhysicMaterialCombine::Average, kBallFriction, PhysicMaterialCombine::Average);
    return PhysicMaterial::combine(kBallFriction, PhysicMaterialCombine::Average, kSurfaceFriction, PhysicMaterialCombine::Multiply);
}

btScalar dampingFor(float drag) {
    return btScalar(1.0 - std::pow(1.0 / (1.0 + double(drag) * kFixedStep), 1.0 / kFixedStep));
}

struct BareWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<detail::DynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BareWorld() {
        world = std::make_unique<detail::DynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        world->setGravity(btVector3(0.f, -9.81f, 0.f));
        world->setForceUpdateAllAabbs(false);  // as physics() steps it: only awake bodies' bounds are refreshed
        // As physics() builds them: the level's static boxes (made when the level loads), then the balls;
        // same shapes, margins, damping, sleeping thresholds and sweeps.
        for (const Box& box : boxes()) {
            const btVector3 half = detail::toBt(box.size * 0.5f);
            auto shape = std::make_unique<btBoxShape>(half);
            shape->setMargin(std::min(0.04f, std::min({half.x(), half.y(), half.z()}) * 0.5f));
            btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, shape.get());
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), detail::toBt(box.position));
            shapes.push_back(std::move(shape));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world->addRigidBody(bodies.back().get());
        }
        for (const Start& s : balls()) {
            shapes.push_back(std::make_unique<btSphereShape>(kRadius));
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(1.f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shapes.back().get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), detail::toBt(s.position));
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.2f;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& b = *bodies.back();
            b.setUserIndex(kBallIndex);
            world->addRigidBody(&b);
            b.setDamping(dampingFor(kDrag), dampingFor(kAngularDrag));
            b.setLinearVelocity(detail::toBt(s.velocity));
            b.setCcdMotionThreshold(kRadius * 0.5f);
            b.setCcdSweptSphereRadius(kRadius * 0.9f);
        }
    }
    ~BareWorld() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }
    std::vector<Vector3> positions() const {
        std::vector<Vector3> out;
        const size_t first = bodies.size() - kBalls;
        for (size_t i = first; i < bodies.size(); ++i) out.push_back(detail::toEngine(bodies[i]->getWorldTransform().getOrigin()));
        return out;
    }
};

// --- the level ----------------------------------------------------------------------------------------

// A throwaway asset folder: the game's own assets and the benchmark's level.
struct AssetFolder {
    std::filesystem::path root;
    AssetFolder() {
        root = std::filesystem::temp_directory_path() / ("quorvik-bench-actors-" + std::to_string(std::random_device{}()));
        std::filesystem::copy(QUORVIK_ASSETS_DIR, root, std::filesystem::copy_options::recursive);
        auto vec = [](Vector3 v) { return Json::array({v.x, v.y, v.z}); };
        const Json surface = {{"bounciness", kSurfaceBounce}, {"bounceCombine", "Maximum"},
                              {"dynamicFriction", kSurfaceFriction}, {"frictionCombine", "Multiply"}};
        Json objects = Json::array();
        objects.push_back({{"name", "Game"}, {"components", {{{"type", "Game"}, {"_static", "@data/StaticData"}, {"_scene", "Level"}}}}});
        objects.push_back({{"name", "Level"}, {"components", {{{"type", "SceneData"}, {"BallsCountToWin", kBalls}, {"Confetti", "Confetti"}}}}});
        objects.push_back({{"name", "Confetti"}, {"active", false}});
        for (const Box& b : boxes()) {
            Json components = {{{"type", "BoxCollider"}, {"size", vec(b.size)}, {"material", surface}}};
            if (b.tag == "Chair") {
                // A target chain through every chair, so that each landing is classified in full.
                Json target = {{"type", "TargetRigidbody"}, {"Angle", 30}};
                const int i = std::stoi(b.name.substr(6));
                if (i + 1 < kChairs) target["NextTarget"] = "Chair " + std::to_string(i + 1);
                components.push_back(target);
            }
            objects.push_back({{"name", b.name}, {"tag", b.tag}, {"position", vec(b.position)}, {"components", components}});
        }
        std::ofstream(root / "scenes" / "BenchActors.json") << Json{{"objects", objects}}.dump(1);
        setAssetRoot(root);
    }
    ~AssetFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// Loads the level, starts its Game (which builds both groups), then clones and binds the balls as the
// spawn rule does. Returns the balls in creation order.
std::vector<Quorvik::Ball*> buildLevel() {
    scenes().loadNow("BenchActors");
    scenes().runStarts();
    physics().world().flush();  // the level's colliders exist before any ball is thrown
    Quorvik::Game* game = scenes().findObjectOfType<Quorvik::Game>();
    const SceneObject& original = assets().prefab("prefabs/Ball");
    std::vector<Quorvik::Ball*> out;
    for (const Start& s : balls()) {
        SceneObject& clone = scenes().instantiate(original, s.position, identityRotation());
        auto* ball = clone.getComponent<Quorvik::Ball>();
        ball->Init(*game->_world);
        if (auto* viewer = clone.getComponent<Quorvik::EcsComponentsViewer>()) viewer->Init();
        ball->Rigidbody->setVelocity(s.velocity);
        out.push_back(ball);
    }
    scenes().runStarts();
    return out;
}

// The template must still be the body the bare run mirrors.
bool templateMatches(const Quorvik::Ball& ball) {
    const auto* sphere = ball.object().getComponent<SphereCollider>();
    const Rigidbody& body = *ball.Rigidbody;
    return sphere && sphere->radius() == kRadius && sphere->material().bounciness == kBallBounce &&
           sphere->material().dynamicFriction == kBallFriction && body.mass() == 1.f && body.drag() == kDrag &&
           body.angularDrag() == kAngularDrag && body.collisionDetectionMode() == CollisionDetectionMode::ContinuousDynamic;
}

// Processor time of this thread, so that time the machine gives to others does not count.
double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Result {
    double bare = 0.0, bridge = 0.0, ratio = 0.0;
    long collisions = 0, triggers = 0, impacts = 0;
    int moving = 0;
    bool templateOk = true;
    std::vector<std::string> fixedSystems;
    Vector3 bareSum{0.f}, bridgeSum{0.f};
};

Result& result() {
    static Result r;
    return r;
}

// Each iteration steps the bare world, then the level; the ratio is the median of the iterations'
// ratios, each pair measured moments apart on the same machine.
void BridgeInALevelOverBareBullet(benchmark::State& state) {
    std::vector<double> ratios, bares, bridges;
    for (auto _ : state) {
        auto bare = std::make_unique<BareWorld>();
        const auto savedRestitution = gCalculateCombinedRestitutionCallback;
        const auto savedFriction = gCalculateCombinedFrictionCallback;
        gCalculateCombinedRestitutionCallback = &bareRestitution;
        gCalculateCombinedFrictionCallback = &bareFriction;
        const double t0 = threadMilliseconds();
        for (int i = 0; i < kSteps; ++i) bare->world->stepSimulation(btScalar(kFixedStep), 0, btScalar(kFixedStep));
        const double bareTime = threadMilliseconds() - t0;
        gCalculateCombinedRestitutionCallback = savedRestitution;
        gCalculateCombinedFrictionCallback = savedFriction;
        result().bareSum = checksumOf(bare->positions());
        bare.reset();

        scenes().reset();
        physics().reset();
        time().reset();
        std::vector<Quorvik::Ball*> level = buildLevel();
        result().templateOk = result().templateOk && templateMatches(*level.front());
        Quorvik::Game& game = *scenes().findObjectOfType<Quorvik::Game>();
        ecs::World& world = *game._world;
        ecs::FilterData& collisions = world.filter({ecs::typeId<Quorvik::CollisionEvent>()}, {});
        ecs::FilterData& triggers = world.filter({ecs::typeId<Quorvik::TriggerEvent>()}, {});
        ecs::FilterData& impacts = world.filter({ecs::typeId<Quorvik::CollisionFXEvent>()}, {});
        long recorded = 0, recordedTriggers = 0, classified = 0;
        double bridgeTime = 0.0;
        for (int i = 0; i < kSteps; ++i) {
            const double t1 = threadMilliseconds();
            // A fixed step of the frame: the fixed-step callbacks (the level's group), the physics step,
            // its contact callbacks.
            time().beginFixedStep();
            scenes().fixedUpdate();
            physics().step();
            physics().dispatchContacts();
            time().endFixedStep();
            // The impact effects' consumer runs in the update group; here they go at once.
            classified += long(impacts.count());
            world.removeAll(ecs::typeId<Quorvik::CollisionFXEvent>());
            bridgeTime += threadMilliseconds() - t1;
            recorded += long(collisions.count());
            recordedTriggers += long(triggers.count());
        }

        std::vector<Vector3> positions;
        for (const Quorvik::Ball* b : level) positions.push_back(b->transform().position());
        result().bridgeSum = checksumOf(positions);
        result().collisions = recorded;
        result().triggers = recordedTriggers;
        result().impacts = classified;
        result().moving = int(std::count_if(level.begin(), level.end(),
                                            [](const Quorvik::Ball* b) { return glm::length(b->Rigidbody->velocity()) > 0.5f; }));
        result().fixedSystems.clear();
        for (const auto& system : game._fixedSystems->describe()) result().fixedSystems.push_back(system);
        scenes().reset();
        physics().reset();
        bares.push_back(bareTime);
        bridges.push_back(bridgeTime);
        ratios.push_back(bridgeTime / bareTime);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    result().bare = median(bares);
    result().bridge = median(bridges);
    result().ratio = median(ratios);
    state.counters["bare_ms"] = result().bare;
    state.counters["bridge_ms"] = result().bridge;
    state.counters["ratio"] = result().ratio;
}

BENCHMARK(BridgeInALevelOverBareBullet)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    setLogToStderr(false);
    AssetFolder folder;
    openSettingsInMemory();
    Quorvik::app::registerAllTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const Result& r = result();
    if (r.bare > 0.0) {
        std::printf("\n%d ball actors (prefabs/Ball), %d chairs in a chain, a floor and 4 walls, %d steps (median processor time):\n",
                    kBalls, kChairs, kSteps);
        std::printf("  fixed-step group:");
        for (const std::string& s : r.fixedSystems) std::printf(" %s", s.c_str());
        std::printf("\n  bare Bullet %.2f ms, level with the bridge %.2f ms\n", r.bare, r.bridge);
        std::printf("  bridge / bare = %.3f (target: at most %.2f: %s)\n", r.ratio, kTarget, r.ratio <= kTarget ? "MET" : "NOT MET");
        std::printf("  contacts recorded on the balls: %ld solid, %ld trigger; %ld new contacts classified\n", r.collisions,
                    r.triggers, r.impacts);
        std::printf("  balls still moving at the end: %d of %d\n", r.moving, kBalls);
        std::printf("  final positions summed: bare %s, level %s (%s)\n", toString(r.bareSum).c_str(), toString(r.bridgeSum).c_str(),
                    glm::length(r.bareSum - r.bridgeSum) < 1e-2f ? "the same simulation" : "the simulations differ");
        if (!r.templateOk) std::printf("  WARNING: prefabs/Ball no longer matches the bodies of the bare run\n");
    }
    benchmark::Shutdown();
    return 0;
}
