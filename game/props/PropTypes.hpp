// The level props and small scene behaviours, by the names scene files give them.
#pragma once

namespace Quorvik {

void registerPropTypes();

}  // namespace Quorvik
