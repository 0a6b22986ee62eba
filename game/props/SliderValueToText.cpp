#include "game/props/SliderValueToText.hpp"

#include <charconv>
#include <cmath>

namespace Quorvik {

void SliderValueToText::awake() { text = object().getComponent<engine::Text>(); }

void SliderValueToText::SetText(const engine::Slider& slider) {
    if (text) text->setText(Format(static_cast<double>(slider.value())));
}

std::string SliderValueToText::Format(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
    // A double times 100 fits a long double's mantissa exactly, so a tie is seen as a tie; the default
    // rounding mode sends it to the even neighbour.
    const long double scaled = static_cast<long double>(value) * 100.0L;
    double rounded = static_cast<double>(std::nearbyintl(scaled) / 100.0L);
    if (rounded == 0.0) rounded = 0.0;  // no "-0" for a small negative value
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace Quorvik
