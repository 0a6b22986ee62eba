// The UI service's face: a retained UI tree of scene objects with UI components, laid out in screen
// pixels (origin bottom-left, y up) against a reference resolution (1080 x 1920).
//
//   Canvas        root of a tree; scales the reference resolution to the screen; sort order
//   UiRect        anchors, pivot, anchored position and size delta of an element
//   Image, Text   what an element draws (Graphic is their base)
//   Button        click listeners; Slider: min, max, value and value-changed listeners
//   CanvasGroup   alpha, interactable and raycast blocking for a subtree; RectMask clips a subtree
//   GridLayout    places children in a grid (the debug screen's level buttons)
//   PointerReceiver  base of components that take pointer callbacks (press, release, click, drags)
//   EventSystem   the dispatcher; EventSystem::processInput() runs in step 1 of the frame
//
// Drawing goes out as a plain list (collectUiDraws) that the renderer draws; the UI does not depend on
// the renderer. Text is measured through an injectable function (setTextMeasurer).
#pragma once

#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/GridLayout.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/KeyShortcut.hpp"
#include "engine/ui/PointerHeldFade.hpp"
#include "engine/ui/PointerReceiver.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/ScreenRect.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextAlign.hpp"
#include "engine/ui/TextMeasure.hpp"
#include "engine/ui/UiDrawList.hpp"
#include "engine/ui/UiEvent.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/UiTree.hpp"

namespace engine {

// Registers every UI component with the type registry, so scene files and clones know them, and the
// properties animator clips may key: "Image.color.a" and "CanvasGroup.alpha". Call it before reading any
// animator controller that keys them. Safe to call more than once.
void registerUiTypes();

}  // namespace engine
