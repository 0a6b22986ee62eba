// A scoring target on the soccer goal wall: a trigger worth 90, 60, 30 or 10 points to the first time
// each ball passes into it, with a burst of the target's effect.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

enum class OptionsList { ninetyPoints = 0, sixtyPoints = 1, thirtyPoints = 2, tenPoints = 3 };

class Target : public engine::Component {
public:
    static constexpr double kEffectLifetime = 3.0;  // clones of the effects go once they have played

    OptionsList addScore = OptionsList::tenPoints;
    engine::Ref<engine::SceneObject> effect1;
    engine::Ref<engine::SceneObject> effect2;
    engine::Ref<engine::SceneObject> effect3;

    // The points of a target kind.
    static int Points(OptionsList kind);

    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::Describe<Target>& d);
};

}  // namespace Quorvik

template <>
struct engine::EnumNames<Quorvik::OptionsList> {
    static std::vector<std::pair<std::string, Quorvik::OptionsList>> list() {
        using O = Quorvik::OptionsList;
        return {{"ninetyPoints", O::ninetyPoints}, {"sixtyPoints", O::sixtyPoints}, {"thirtyPoints", O::thirtyPoints}, {"tenPoints", O::tenPoints}};
    }
};
