// quorvik prefab-fill PREFAB OBJECT: the authoring step of a ragdoll figure. Fills the RagdollController on
// OBJECT (the prefab's root by name, or a path below it) with one pair per body of its figure and writes
// the pairs, and the animated state of every part (kinematic, no gravity, trigger), back into the file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Quorvik::app {

// Returns the exit code: 0 when written, 1 when the figure is incomplete (a part without a collider),
// 2 for bad arguments or a file that cannot be read or written. Messages name the file and the object.
int runPrefabFill(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Quorvik::app
