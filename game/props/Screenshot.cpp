/*
 * Asks for a screen capture on the frame the hot key goes down, naming the file by game time.
 */
#include "game/props/Screenshot.hpp"

#include "engine/input/Input.hpp"
#include "engine/platform/Platform.hpp"

#include <charconv>

namespace Quorvik {

void Screenshot::update() {
    if (engine::input().wasKeyPressed(HotKey)) engine::requestScreenCapture(FileName(engine::time().time()));
}

// A time of 12.5 gives "./Screenshot-12.5.png"; a failed conversion falls back to "0".
std::string Screenshot::FileName(float gameTime) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, gameTime);
    const std::string time = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    return "./Screenshot-" + time + ".png";
}

}  // namespace Quorvik
