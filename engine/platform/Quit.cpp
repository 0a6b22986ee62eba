#include "engine/platform/Quit.hpp"

#include "engine/platform/Log.hpp"

namespace engine {
namespace {
// The one quit request of the process, global by nature like the window it closes.
bool& pending() {
    static bool quit = false;
    return quit;
}
}  // namespace

void requestQuit() {
    if (!pending()) log("quit requested");
    pending() = true;
}

bool quitRequested() { return pending(); }

void clearQuitRequest() { pending() = false; }

}  // namespace engine
