#include "fuzz/FuzzSupport.hpp"

#include "app/Registration.hpp"
#include "engine/platform/Log.hpp"

namespace fuzz {

void setUpGame() {
    static const bool ready = [] {
        engine::setLogToStderr(false);
        Quorvik::app::registerAllTypes();
        return true;
    }();
    (void)ready;
}

}  // namespace fuzz
