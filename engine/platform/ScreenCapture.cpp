/*
 * Keeps requested capture paths in one process-wide list until taking them swaps in an empty one;
 * nothing locks it, so callers share one thread.
 */
#include "engine/platform/ScreenCapture.hpp"

#include <utility>

namespace engine {
namespace {

std::vector<std::string>& pending() {
    static std::vector<std::string> paths;
    return paths;
}

}  // namespace

void requestScreenCapture(std::string path) { pending().push_back(std::move(path)); }

std::vector<std::string> takeScreenCaptureRequests() { return std::exchange(pending(), {}); }

bool screenCaptureRequested() { return !pending().empty(); }

}  // namespace engine
