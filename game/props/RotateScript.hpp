// Turns its object steadily about the chosen axes (fans, windmills, turntables).
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

// Whose axes a turn is about: the object's own, or the world's.
enum class RotateSpace { Self, World };

class RotateScript : public engine::Component {
public:
    bool X = false;
    bool Y = false;
    bool Z = false;
    bool ReverseX = false;
    bool ReverseY = false;
    bool ReverseZ = false;
    Quorvik::RotateSpace RotateSpace = Quorvik::RotateSpace::Self;
    float Speed = 0.f;  // degrees per second

    // The turn of one frame of `deltaSeconds`, in degrees about x, y and z. Unreversed axes turn the
    // negative way.
    engine::Vector3 FrameAngles(float deltaSeconds) const;
    void update() override;

    static void describe(engine::Describe<RotateScript>& d) {
        d.field("X", &RotateScript::X)
            .field("Y", &RotateScript::Y)
            .field("Z", &RotateScript::Z)
            .field("ReverseX", &RotateScript::ReverseX)
            .field("ReverseY", &RotateScript::ReverseY)
            .field("ReverseZ", &RotateScript::ReverseZ)
            .field("RotateSpace", &RotateScript::RotateSpace)
            .field("Speed", &RotateScript::Speed);
    }
};

}  // namespace Quorvik

template <>
struct engine::EnumNames<Quorvik::RotateSpace> {
    static std::vector<std::pair<std::string, Quorvik::RotateSpace>> list() {
        return {{"Self", Quorvik::RotateSpace::Self}, {"World", Quorvik::RotateSpace::World}};
    }
};
