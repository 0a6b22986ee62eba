// ALSA's own error lines ("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default"), which the
// library prints on stderr while SDL looks for a sound device, are taken into the game's log instead: on
// a machine without a sound card the player sees the game's one line that it plays silently, and a
// verbose run shows the library's lines too. Only AudioDevice.cpp uses it.
#pragma once

#include <string>
#include <vector>

namespace engine::audio_detail {

// From now on ALSA's lines are kept rather than printed (any thread; once is enough). Without ALSA's
// library there is nothing to keep and nothing happens.
void keepAlsaDiagnostics();

// The lines kept since the last call, oldest first. Past a few hundred waiting lines the newest are
// counted, not kept.
std::vector<std::string> takeAlsaDiagnostics();

}  // namespace engine::audio_detail
