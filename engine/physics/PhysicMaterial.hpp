// How a collider's surface bounces and grips: bounciness and friction, and how two surfaces that touch
// combine their values.
#pragma once

#include "engine/scene/Codecs.hpp"

namespace engine {

// When the two surfaces ask for different modes, the later one in this list wins
// (Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

template <>
struct EnumNames<PhysicMaterialCombine> {
    static std::vector<std::pair<std::string, PhysicMaterialCombine>> list() {
        return {{"Average", PhysicMaterialCombine::Average},
                {"Minimum", PhysicMaterialCombine::Minimum},
                {"Multiply", PhysicMaterialCombine::Multiply},
                {"Maximum", PhysicMaterialCombine::Maximum}};
    }
};

// Written inline in a collider: "material": {"bounciness": 0.8, "bounceCombine": "Maximum"}.
struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;  // kept for the scene files; the solver has one coefficient (dynamicFriction)
    float bounciness = 0.f;       // 0: no bounce, 1: no energy lost
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static void describe(Describe<PhysicMaterial>& d) {
        d.field("dynamicFriction", &PhysicMaterial::dynamicFriction)
            .field("staticFriction", &PhysicMaterial::staticFriction)
            .field("bounciness", &PhysicMaterial::bounciness)
            .field("frictionCombine", &PhysicMaterial::frictionCombine)
            .field("bounceCombine", &PhysicMaterial::bounceCombine);
    }

    // The value two touching surfaces use.
    static float combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
        const PhysicMaterialCombine mode = modeA > modeB ? modeA : modeB;
        switch (mode) {
            case PhysicMaterialCombine::Minimum: return a < b ? a : b;
            case PhysicMaterialCombine::Multiply: return a * b;
            case PhysicMaterialCombine::Maximum: return a > b ? a : b;
            case PhysicMaterialCombine::Average: break;
        }
        return 0.5f * (a + b);
    }
};

}  // namespace engine
