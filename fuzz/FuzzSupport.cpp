#include "fuzz/FuzzSupport.hpp"

#include "app/Registration.hpp"
#include "engine/platform/Log.hpp"

#include <cstdlib>

namespace fuzz {

void setUpGame() {
    static const bool ready = [] {
        // QUORVIK_FUZZ_LOG=1 shows the game's log lines (to see why an input failed).
        const char* show = std::getenv("QUORVIK_FUZZ_LOG");
        engine::setLogToStderr(show && *show == '1');
        Quorvik::app::registerAllTypes();
        return true;
    }();
    (void)ready;
}

}  // namespace fuzz
