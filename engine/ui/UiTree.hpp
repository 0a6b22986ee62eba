// The UI trees as a whole: layout, drawing and hit testing over every active canvas.
//
// A canvas's tree is walked depth first: an object's graphics draw before its children's, and later
// siblings after earlier ones, so later siblings and children lie on top. Inactive objects and their
// subtrees neither draw nor catch the pointer.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "engine/ui/UiDrawList.hpp"

#include <string>
#include <vector>

namespace engine {

class Canvas;
class Graphic;

// The active root canvases in draw order (ascending sort order; ties in the order they were woken).
std::vector<Canvas*> activeCanvases();

// Places the canvases over the screen, arranges grid layouts and brings every rect in step with its
// parent. processInput() and collectUiDraws() do it first; call it after changing the screen size
// when you read positions before the next frame.
void layoutUi();

// This frame's UI draw items, in draw order, replacing the list's items (its capacity is kept).
void collectUiDraws(UiDrawList& out);

// The top-most raycast target under a screen point, or nullptr. Respects canvas groups that do not
// block raycasts, rect masks, disabled graphics and inactive objects.
Graphic* raycastUi(Vector2 screenPoint);

// A new scene object with a UiRect, under `parent` when given (tests and code-built UI).
SceneObject& createUiObject(std::string name, SceneObject* parent = nullptr);

}  // namespace engine
