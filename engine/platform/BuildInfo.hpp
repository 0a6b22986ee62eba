// What kind of build is running. A development build is one configured with
// -DQUORVIK_DEVELOPMENT_BUILD=ON (the debug presets set it; release and CI builds do not): debugging aids
// in scenes show only there.
#pragma once

namespace engine {

bool isDevelopmentBuild();
// Overrides the configured value for the rest of the process (tests of debug-only content).
void setDevelopmentBuild(bool development);

}  // namespace engine
