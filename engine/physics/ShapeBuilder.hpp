// Turns a collider's description into a Bullet shape, with the object's scale applied (inside the
// physics folder only).
#pragma once

#include "engine/math/Math.hpp"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Collider;
}

namespace engine::detail {

// One collider's shape and the storage it reads.
struct ShapePart {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> vertices;  // what a triangle mesh reads from
    std::vector<int> indices;
    float innerRadius = 0.f;  // the largest ball inside the shape (sets up continuous detection)
};

class ShapeBuilder {
public:
    // `movable`: the shape moves with a dynamic body, where triangle meshes are not allowed.
    ShapeBuilder(const Collider& collider, Vector3 scale, bool movable);

    void box(Vector3 size);
    void sphere(float radius);
    void capsule(float radius, float height, int axis);
    void mesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices, bool convex);

    // The shape made (its shape is null when the description made none, which is logged).
    ShapePart take() { return std::move(part_); }

private:
    void hull(const std::vector<Vector3>& vertices);
    std::string where() const;

    const Collider& collider_;
    Vector3 scale_;
    bool movable_;
    ShapePart part_;
};

}  // namespace engine::detail
