// A shape from a list of vertices (and triangles): "vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...].
//
// Convex: the convex hull of the vertices (indices unused); it may move with a rigid body. Not convex:
// the triangles themselves, for static scenery only. Under a dynamic rigid body a triangle mesh is
// replaced by its convex hull, with a log line.
#pragma once

#include "engine/physics/Collider.hpp"

#include <vector>

namespace engine {

class MeshCollider final : public Collider {
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    void setMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    bool convex() const { return convex_; }
    void setConvex(bool convex);
    Bounds bounds() const override;

    static void describe(Describe<MeshCollider>& d) {
        describeCollider(d);
        d.field("vertices", &MeshCollider::vertices_)
            .field("indices", &MeshCollider::indices_)
            .field("convex", &MeshCollider::convex_);
    }

protected:
    void buildShape(detail::ShapeBuilder& builder) const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    bool convex_ = false;
};

}  // namespace engine
