// Screen captures asked for by game code: the frame's PNG files, written by whoever owns the screen (the
// window, or an offscreen one opened for the purpose in headless runs) once the frame is drawn.
#pragma once

#include <string>
#include <vector>

namespace engine {

// Asks for a PNG of the current frame at `path`. The owner of the screen writes it after the frame
// and logs one line when it cannot.
void requestScreenCapture(std::string path);
// The paths asked for since the last call, oldest first (the screen's owner takes them).
std::vector<std::string> takeScreenCaptureRequests();
bool screenCaptureRequested();

}  // namespace engine
