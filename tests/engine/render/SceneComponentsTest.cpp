// The drawing components' own state, without a GPU: the polyline's points as code and scene files set them.
#include "engine/render/SceneRender.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;

engine::Json points(std::initializer_list<Vector3> list) {
    engine::Json j = engine::Json::array();
    for (Vector3 p : list) j.push_back({p.x, p.y, p.z});
    return j;
}

TEST(LineRendererPoints, TheCountIsSetFirstAndPositionsFillUpToIt) {
    engine::LineRenderer line;
    EXPECT_EQ(line.positionCount(), 0);
    line.setPositionCount(3);
    EXPECT_EQ(line.positions(), (std::vector<Vector3>(3, Vector3{0.f})));
    // A longer array fills the count; the count stays.
    line.setPositions({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    EXPECT_EQ(line.positions(), (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    // Cutting the count drops the points past it; a shorter array fills only its own points.
    line.setPositionCount(2);
    line.setPositions({{9, 9, 9}});
    EXPECT_EQ(line.positions(), (std::vector<Vector3>{{9, 9, 9}, {2, 0, 0}}));
    line.setPositionCount(-4);
    EXPECT_EQ(line.positionCount(), 0);
}

TEST(LineRendererPoints, PointsFromASceneFileAreDrawnAllOfThem) {
    engine::registerRenderTypes();
    engine::LineRenderer line;
    engine::LoadContext ctx("scenes/Line.json", nullptr);
    engine::codec::loadFields(engine::types().of<engine::LineRenderer>(), &line,
                              {{"width", 0.2}, {"points", points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})}}, ctx, "objects[0].components[0]");
    EXPECT_EQ(line.positionCount(), 3);
    EXPECT_FLOAT_EQ(line.width, 0.2f);

    // A clone keeps them too.
    engine::LineRenderer copy;
    engine::CloneContext clone;
    engine::codec::copyFields(engine::types().of<engine::LineRenderer>(), &copy, &line, clone);
    EXPECT_EQ(copy.positions(), line.positions());
    EXPECT_EQ(copy.positionCount(), 3);
}

}  // namespace
