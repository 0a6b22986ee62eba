// Places the active children of its object in a grid of equal cells, left to right and top to bottom
// from the rect's top-left corner (the debug screen's level buttons). Children keep their pivots; their
// anchors become the top-left corner and their size the cell size.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace engine {

class GridLayout : public Component {
public:
    static void describe(Describe<GridLayout>& d);

    Vector2 cellSize() const { return cellSize_; }
    void setCellSize(Vector2 size) { cellSize_ = size; }
    Vector2 spacing() const { return spacing_; }
    void setSpacing(Vector2 spacing) { spacing_ = spacing; }
    // From the left and top edges, in reference pixels.
    Vector2 padding() const { return padding_; }
    void setPadding(Vector2 padding) { padding_ = padding; }
    // Cells per row; 0 fits as many as the rect's width holds (at least one).
    int columns() const { return columns_; }
    void setColumns(int columns) { columns_ = columns; }

    // Places the children now; the UI does it at each layout pass.
    void arrange();

private:
    Vector2 cellSize_{200.f, 200.f};
    Vector2 spacing_{0.f};
    Vector2 padding_{0.f};
    int columns_ = 0;
};

}  // namespace engine
