// Shows a slider's value, rounded to two decimals, in the UI text on its own object.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "engine/ui/Ui.hpp"

#include <string>

namespace Quorvik {

class SliderValueToText : public engine::Component {
public:
    void awake() override;
    // For a slider's value-changed notification.
    void SetText(const engine::Slider& slider);

    // The value rounded to two decimals, ties to the even digit (0.125 shows 0.12), in the shortest
    // plain notation ("0.5", "3", "0.26").
    static std::string Format(double value);

private:
    engine::Ref<engine::Text> text;
};

}  // namespace Quorvik
