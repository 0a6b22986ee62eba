/*
 * Places active children that have a UiRect in rows from the top left, writing their anchors, size
 * and position.
 */
#include "engine/ui/GridLayout.hpp"

#include "engine/ui/UiRect.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void GridLayout::describe(Describe<GridLayout>& d) {
    d.field("cellSize", &GridLayout::cellSize_)
        .field("spacing", &GridLayout::spacing_)
        .field("padding", &GridLayout::padding_)
        .field("columns", &GridLayout::columns_);
}

void GridLayout::arrange() {
    UiRect* own = object().getComponent<UiRect>();
    if (!own) return;
    int perRow = columns_;
    if (perRow <= 0) {
        // A row of n cells has n - 1 gaps, so one spacing is added before dividing: width 320,
        // padding 10, cell 100 and spacing 5 give 315 / 105 = 3 columns.
        const float room = own->size().x - padding_.x + spacing_.x;
        const float step = cellSize_.x + spacing_.x;
        perRow = step > 0.f ? std::max(1, static_cast<int>(std::floor(room / step))) : 1;
    }
    int index = 0;
    for (Transform* t : object().transform().children()) {
        SceneObject& child = t->object();
        if (child.isDestroyed() || !child.activeSelf()) continue;
        UiRect* r = child.getComponent<UiRect>();
        if (!r) continue;
        const int column = index % perRow, row = index / perRow;
        // Only placed children advance the index, so inactive ones leave no hole.
        ++index;
        const Vector2 corner{padding_.x + static_cast<float>(column) * (cellSize_.x + spacing_.x),
                             -(padding_.y + static_cast<float>(row) * (cellSize_.y + spacing_.y))};
        const Vector2 pivot = r->pivot();
        // The position refers to the pivot, with y pointing up: a 100 by 50 cell with a centred
        // pivot sits 50 right of and 25 below its corner.
        const Vector2 anchored{corner.x + cellSize_.x * pivot.x, corner.y - cellSize_.y * (1.f - pivot.y)};
        if (r->anchorMin() != Vector2{0.f, 1.f} || r->anchorMax() != Vector2{0.f, 1.f}) r->setAnchors({0.f, 1.f}, {0.f, 1.f});
        if (r->sizeDelta() != cellSize_) r->setSizeDelta(cellSize_);
        if (r->anchoredPosition() != anchored) r->setAnchoredPosition(anchored);
    }
}

}  // namespace engine
