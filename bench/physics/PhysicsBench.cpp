// The contact bridge's cost: 200 bouncing balls on 20 chairs and a floor (walled in), stepped through the scene
// layer and physics() with a component on every ball that hears its contacts, against bare Bullet
// stepping the same bodies with no callbacks and no transform sync. Prints the ratio (see bench/README.md).
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/DynamicsWorld.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kBalls = 200;
constexpr int kSteps = 500;
constexpr float kRadius = 0.25f;
constexpr float kBallBounce = 1.f;  // the bouncing never dies down: every ball stays live
constexpr float kBallFriction = 0.6f;

struct Start {
    Vector3 position, velocity;
};
struct Box {
    Vector3 position, size;
};

// The same scene for both runs: chairs in a 5 x 4 grid, balls dropped and thrown over them.
std::vector<Start> balls() {
    // The fixed seed makes each call return the same list, which both runs depend on: BareWorld
    // and buildEngineScene() call this separately and must start from equal balls.
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> across(-5.f, 5.f), height(1.f, 6.f), sideways(-3.f, 3.f), up(0.f, 5.f);
    std::vector<Start> out;
    for (int i = 0; i < kBalls; ++i) {
        // Braces evaluate their initialisers from left to right, so the random draws are taken in
        // a fixed order. Function arguments would give no such promise.
        const Vector3 p{across(random), height(random), across(random)};
        const Vector3 v{sideways(random), up(random), sideways(random)};
        out.push_back({p, v});
    }
    return out;
}

// The floor, four walls that keep the balls in play, and the chairs.
std::vector<Box> boxes() {
    // Positions are centres and sizes are full edge lengths. The floor's top is therefore at -0.05
    // + 0.05 = 0, and a side wall's inner face is 6.9 from the middle.
    std::vector<Box> out{{{0.f, -0.05f, 0.f}, {40.f, 0.1f, 40.f}},
                         {{-7.f, 5.f, 0.f}, {0.2f, 10.f, 14.f}},
                         {{7.f, 5.f, 0.f}, {0.2f, 10.f, 14.f}},
                         {{0.f, 5.f, -7.f}, {14.f, 10.f, 0.2f}},
                         {{0.f, 5.f, 7.f}, {14.f, 10.f, 0.2f}}};
    // Five chairs to a row: i = 7 gives column 2 and row 1, so x = 0 and z = -1. A centre height
    // of 0.45 with a height of 0.9 stands each chair on the floor.
    for (int i = 0; i < 20; ++i)
        out.push_back({{-4.f + 2.f * float(i % 5), 0.45f, -3.f + 2.f * float(i / 5)}, {0.8f, 0.9f, 0.8f}});
    return out;
}

// Reduces a run's end state to one vector, so that main() can tell whether both runs simulated the
// same thing.
Vector3 checksumOf(const std::vector<Vector3>& positions) {
    Vector3 sum{0.f};
    for (const Vector3& p : positions) sum += p;
    return sum;
}

// --- bare Bullet ------------------------------------------------------------------------------------

struct BareWorld {
    // Declaration order matters here. Members are destroyed in reverse, so bodies go before the
    // shapes they point to, and the world goes before the solver, broadphase and dispatcher it was
    // given.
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
        // As physics() builds them: the balls first, then the static boxes; same shapes, margins,
        // materials, damping, sleeping thresholds and sweeps.
        for (const Start& s : balls()) {
            shapes.push_back(std::make_unique<btSphereShape>(kRadius));
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(1.f, inertia);
            // The null motion state means Bullet has no transform to report to after a step;
            // positions() reads the bodies directly.
            btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shapes.back().get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(s.position.x, s.position.y, s.position.z));
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.2f;
            info.m_restitution = kBallBounce;
            info.m_friction = kBallFriction;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& b = *bodies.back();
            world->addRigidBody(&b);
            // Bullet scales velocity by (1 - damping)^step, while the drag wanted here is a factor
            // of 1 / (1 + 0.05 * step) per step. Raising that factor to 1 / step cancels Bullet's
            // exponent. With a step of 0.02, for example, the damping is about 0.049 and each step
            // multiplies the spin by 1 / 1.001.
            b.setDamping(0.f, btScalar(1.0 - std::pow(1.0 / (1.0 + 0.05 * kFixedStep), 1.0 / kFixedStep)));  // angular drag 0.05
            b.setLinearVelocity(btVector3(s.velocity.x, s.velocity.y, s.velocity.z));
            // A ball is swept once it moves more than 0.125, half its radius, in one step. The
            // swept sphere, 0.225, is kept a little smaller than the ball.
            b.setCcdMotionThreshold(kRadius * 0.5f);
            b.setCcdSweptSphereRadius(kRadius * 0.9f);
        }
        for (const Box& box : boxes()) {
            // Bullet takes half extents, whereas BoxCollider::setSize() in the engine scene is
            // given the full size.
            const btVector3 half(box.size.x * 0.5f, box.size.y * 0.5f, box.size.z * 0.5f);
            auto shape = std::make_unique<btBoxShape>(half);
            // The margin is capped at half the thinnest half extent. The floor's is 0.05, so it
            // gets 0.025; chairs and walls get the full 0.04.
            shape->setMargin(std::min(0.04f, std::min({half.x(), half.y(), half.z()}) * 0.5f));
            // Zero mass makes the body static, so no inertia is needed.
            btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, shape.get());
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(box.position.x, box.position.y, box.position.z));
            // Bullet multiplies the two bodies' values by default, so ones leave the ball's own
            // bounce and friction in force against a box. The engine scene asks for the same with
            // Multiply.
            info.m_restitution = 1.f;
            info.m_friction = 1.f;
            shapes.push_back(std::move(shape));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world->addRigidBody(bodies.back().get());
        }
    }
    ~BareWorld() {
        // The world holds raw pointers, and the bodies are destroyed before it, so they have to be
        // taken out first.
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }
    std::vector<Vector3> positions() const {
        std::vector<Vector3> out;
        // The first kBalls bodies are the balls only because the constructor adds them before the
        // boxes.
        for (int i = 0; i < kBalls; ++i) out.push_back(detail::toEngine(bodies[size_t(i)]->getWorldTransform().getOrigin()));
        return out;
    }
};

// --- through the engine -----------------------------------------------------------------------------

// What a game ball does with its contacts, in miniature: counts bounces, keeps the hardest hit, notes
// what it touches.
class BallHits : public Component {
public:
    void onCollisionEnter(const Collision& c) override {
        ++bounces;
        hardest = std::max(hardest, glm::length(c.relativeVelocity));
        // Only balls are given a Rigidbody, so a hit that has one is ball against ball.
        if (c.rigidbody()) ++ballHits;
        // A normal with y above 0.7 is within about 45 degrees of straight up, which counts as
        // landing on something. Only the first contact is looked at.
        if (!c.contacts.empty() && c.contacts[0].normal.y > 0.7f) ++landings;
    }
    void onCollisionStay(const Collision&) override { ++touchingSteps; }
    void onCollisionExit(const Collision&) override { ++leaves; }

    int bounces = 0, ballHits = 0, landings = 0, touchingSteps = 0, leaves = 0;
    float hardest = 0.f;
};

// Creates balls and then boxes in the order BareWorld uses, with the same materials. Only the
// balls' bodies go into out, and the pointers are used until the scene is reset.
void buildEngineScene(std::vector<Rigidbody*>& out) {
    PhysicMaterial ballMaterial;
    ballMaterial.bounciness = kBallBounce;
    ballMaterial.dynamicFriction = kBallFriction;
    ballMaterial.bounceCombine = ballMaterial.frictionCombine = PhysicMaterialCombine::Multiply;
    for (const Start& s : balls()) {
        SceneObject& o = scenes().createObject("Ball");
        o.transform().setLocalPosition(s.position);
        auto& c = o.addComponent<SphereCollider>();
        c.setRadius(kRadius);
        c.setMaterial(ballMaterial);
        auto& body = o.addComponent<Rigidbody>();
        body.setCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
        body.setVelocity(s.velocity);
        o.addComponent<BallHits>();
        out.push_back(&body);
    }
    PhysicMaterial boxMaterial;
    boxMaterial.bounciness = 1.f;
    boxMaterial.dynamicFriction = 1.f;
    boxMaterial.bounceCombine = boxMaterial.frictionCombine = PhysicMaterialCombine::Multiply;
    // These objects get a collider and no Rigidbody, the counterpart of the zero-mass bodies in
    // BareWorld.
    for (const Box& b : boxes()) {
        SceneObject& o = scenes().createObject("Chair");
        o.transform().setLocalPosition(b.position);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(b.size);
        c.setMaterial(boxMaterial);
    }
    physics().world().flush();
}

// Processor time of this thread, so that time the machine gives to others does not count.
double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Carries the figures from the benchmark to main(). The times and the ratio are medians over all
// iterations; the callbacks, the moving count and the sums are those of the last one.
struct Result {
    double bare = 0.0, bridge = 0.0, ratio = 0.0;
    long callbacks = 0;
    int moving = 0;
    Vector3 bareSum{0.f}, bridgeSum{0.f};
};

Result& result() {
    static Result r;
    return r;
}

// Each iteration steps the bare world, then the same scene through the engine; the ratio is the median of
// the iterations' ratios, each pair measured moments apart on the same machine.
void BridgeOverBareBullet(benchmark::State& state) {
    registerPhysicsTypes();
    std::vector<double> ratios, bares, bridges;
    for (auto _ : state) {
        auto bare = std::make_unique<BareWorld>();
        const double t0 = threadMilliseconds();
        // Zero substeps makes Bullet advance by exactly the given time in one step, without
        // accumulating or interpolating.
        for (int i = 0; i < kSteps; ++i) bare->world->stepSimulation(btScalar(kFixedStep), 0, btScalar(kFixedStep));
        const double bareTime = threadMilliseconds() - t0;
        result().bareSum = checksumOf(bare->positions());
        bare.reset();

        scenes().reset();
        physics().reset();
        std::vector<Rigidbody*> bodies;
        buildEngineScene(bodies);
        scenes().runStarts();
        // The clock starts after the scene is built, flushed and started, just as the bare world
        // is built before t0. Only stepping is compared.
        const double t1 = threadMilliseconds();
        for (int i = 0; i < kSteps; ++i) {
            scenes().fixedUpdate();
            physics().step();
            physics().dispatchContacts();
        }
        const double bridgeTime = threadMilliseconds() - t1;

        std::vector<Vector3> positions;
        long callbacks = 0;
        // Everything wanted from the balls is read before the resets below, while the scene
        // objects still exist.
        for (Rigidbody* b : bodies) {
            positions.push_back(b->transform().position());
            const auto* hits = b->object().getComponent<BallHits>();
            callbacks += hits->bounces + hits->touchingSteps + hits->leaves;
        }
        result().bridgeSum = checksumOf(positions);
        result().callbacks = callbacks;
        result().moving = int(std::count_if(bodies.begin(), bodies.end(), [](Rigidbody* b) { return glm::length(b->velocity()) > 0.5f; }));
        scenes().reset();
        physics().reset();
        bares.push_back(bareTime);
        bridges.push_back(bridgeTime);
        ratios.push_back(bridgeTime / bareTime);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        // With 15 values this picks index 7, the middle one; an even count would give the upper of
        // the two middle values.
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    result().bare = median(bares);
    result().bridge = median(bridges);
    // This is the median of the paired ratios, so it need not equal the quotient of the two
    // medians above.
    result().ratio = median(ratios);
    state.counters["bare_ms"] = result().bare;
    state.counters["bridge_ms"] = result().bridge;
    state.counters["ratio"] = result().ratio;
}

BENCHMARK(BridgeOverBareBullet)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    setLogToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const Result& r = result();
    // The time stays zero when the benchmark did not run, for instance when a filter excluded it,
    // and then there is no summary to print.
    if (r.bare > 0.0) {
        std::printf("\n%d balls, 20 chairs, a floor and 4 walls, %d steps (median processor time):\n", kBalls, kSteps);
        std::printf("  bare Bullet %.2f ms, through the bridge %.2f ms (%ld contact callbacks on the balls)\n", r.bare,
                    r.bridge, r.callbacks);
        std::printf("  bridge / bare = %.3f (target: at most 1.25)\n", r.ratio);
        std::printf("  balls still moving at the end: %d of %d\n", r.moving, kBalls);
        // The ratio compares like with like only if both runs moved the balls alike, so the summed
        // positions must agree to within 0.01.
        std::printf("  final positions summed: bare %s, bridge %s (%s)\n", toString(r.bareSum).c_str(),
                    toString(r.bridgeSum).c_str(),
                    glm::length(r.bareSum - r.bridgeSum) < 1e-2f ? "the same simulation" : "the simulations differ");
    }
    benchmark::Shutdown();
    return 0;
}
