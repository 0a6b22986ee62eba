// Quitting the game from inside it (a menu's quit button): the frame loop's owner ends the run after the
// frame in which it was asked for, as if the player had closed the window.
#pragma once

namespace engine {

void requestQuit();
bool quitRequested();
// A new run starts without a pending quit (the session's start, tests).
void clearQuitRequest();

}  // namespace engine
