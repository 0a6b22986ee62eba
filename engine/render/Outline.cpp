/*
 * Gives the outline's colour and width fields their described names.
 */
#include "engine/render/Outline.hpp"

namespace engine {

void Outline::describe(Describe<Outline>& d) { d.field("color", &Outline::color).field("width", &Outline::width); }

}  // namespace engine
