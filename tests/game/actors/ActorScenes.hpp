// Helpers of the actor tests: a component that logs every contact report its object hears (so that a
// test can compare what the bridge kept with what the engine delivered), and the real ball template
// cloned into the loaded scene.
#pragma once

#include "../GameFixture.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/Enums.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct Report {
    bool trigger = false;
    Quorvik::TriggerEventType type = Quorvik::TriggerEventType::Enter;
    const engine::Collider* other = nullptr;
    std::string otherName;
    bool hasPoint = false;  // the report carried at least one contact point
    engine::Vector3 point{0.f}, normal{0.f};
    std::uint64_t step = 0;  // the physics step that reported it
};

// Logs the reports in the order the engine delivers them.
class ContactLog : public engine::Component {
public:
    std::vector<Report> reports;

    void onTriggerEnter(engine::Collider& o) override { trigger(o, Quorvik::TriggerEventType::Enter); }
    void onTriggerStay(engine::Collider& o) override { trigger(o, Quorvik::TriggerEventType::Stay); }
    void onTriggerExit(engine::Collider& o) override { trigger(o, Quorvik::TriggerEventType::Exit); }
    void onCollisionEnter(const engine::Collision& c) override { collision(c, Quorvik::TriggerEventType::Enter); }
    void onCollisionStay(const engine::Collision& c) override { collision(c, Quorvik::TriggerEventType::Stay); }
    void onCollisionExit(const engine::Collision& c) override { collision(c, Quorvik::TriggerEventType::Exit); }

    // The reports of one kind (trigger or solid) delivered in the given physics step, in order.
    std::vector<Report> of(std::uint64_t step, bool triggers) const {
        std::vector<Report> out;
        for (const Report& r : reports)
            if (r.step == step && r.trigger == triggers) out.push_back(r);
        return out;
    }

private:
    void trigger(engine::Collider& other, Quorvik::TriggerEventType type) {
        reports.push_back({true, type, &other, other.object().name, false, {}, {}, engine::physics().stepCount()});
    }
    void collision(const engine::Collision& c, Quorvik::TriggerEventType type) {
        Report r{false, type, c.collider, c.collider->object().name, !c.contacts.empty(), {}, {}, engine::physics().stepCount()};
        if (r.hasPoint) {
            r.point = c.contacts.front().point;
            r.normal = c.contacts.front().normal;
        }
        reports.push_back(r);
    }
};

// A scene with nothing in it, for actors bound to a world of the test's own.
inline void loadEmptyScene(GameFixture& fixture, const std::string& name = "Empty") {
    fixture.write("scenes/" + name + ".json", R"({"objects": []})");
    fixture.load(name);
}

// A clone of a ball template (the game's own by default) in the loaded scene, not yet bound.
inline Quorvik::Ball& cloneBall(engine::Vector3 position, const std::string& prefab = "prefabs/Ball") {
    engine::SceneObject& clone =
        engine::scenes().instantiate(engine::assets().prefab(prefab), position, engine::identityRotation());
    return *clone.getComponent<Quorvik::Ball>();
}

}  // namespace test
