// The arc preview while aiming: the ballistic flight of the next ball drawn from the spawn point, cut
// where it first meets a collider, with the landing marker there, green over a chair or a slope and
// red elsewhere. The release hides the line and the marker.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"
#include "game/input/ArcPreview.hpp"

namespace Quorvik {

class LineRenderViewSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<ViewDirectionEvent>> _filter{this};
};

}  // namespace Quorvik
