#include "engine/input/Input.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

Input& input() {
    static Input state;
    return state;
}

void Input::beginFrame() {
    pointerEvents_.clear();
    keys_.clear();
    pressedThisFrame_ = false;
    releasedThisFrame_ = false;
    ++frameSerial_;
}

void Input::setScreenSize(int width, int height) {
    // A minimised window reports 0 x 0; keep the layout maths away from a division by zero.
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

bool Input::wasKeyPressed(std::string_view name) const {
    const auto same = [name](const std::string& key) {
        return key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    return std::any_of(keys_.begin(), keys_.end(), same);
}

void Input::pushPointer(PointerEvent event) {
    // A position from a script or a confused driver may be anything: far beyond the screen it is held at
    // the reach, and one that is no number keeps the last position, so the aim maths stays finite.
    for (int axis = 0; axis < 2; ++axis) {
        float& v = event.position[axis];
        v = std::isnan(v) ? pointerPosition_[axis] : std::clamp(v, -kPointerReach, kPointerReach);
    }
    pointerPosition_ = event.position;
    if (event.type == PointerEvent::Type::Down) {
        pointerDown_ = true;
        pressedThisFrame_ = true;
    } else if (event.type == PointerEvent::Type::Up) {
        pointerDown_ = false;
        releasedThisFrame_ = true;
    }
    pointerEvents_.push_back(event);
}

void Input::pushKey(std::string name) { keys_.push_back(std::move(name)); }

void Input::reset() {
    // The serial keeps growing, so that a consumer never takes the fresh state for a frame it saw.
    const std::uint64_t serial = frameSerial_ + 1;
    *this = Input{};
    frameSerial_ = serial;
}

}  // namespace engine
