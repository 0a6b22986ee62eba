// The sound output: one device, one-shot sounds played over each other, looping sounds (music), two
// buses that can each be muted (effects, music), and the listener volume over everything.
//
// open() tries the default device; when that fails it falls back to SDL's silent "dummy" driver and says
// so once in the log, so a machine without sound plays on. Until open() succeeds (headless runs never call
// it) every call still works and is counted, it just makes no sound. Call shutdown() before SDL itself is
// shut down.
//
// The default device can take a long time to answer (on a machine without a sound card every driver is
// tried in turn), so the game opens it with openInBackground(), which leaves the slow part to a thread of
// its own while the game loads and draws its first frame; poll(), once a frame, finishes the open on the
// game's thread. One-shots asked for meanwhile are kept and start as soon as the device is open, loops
// are kept anyway; what the game is told (return values, counts) is the same either way.
#pragma once

#include "engine/audio/AudioClip.hpp"

#include <memory>
#include <string>

namespace engine {

// Where a sound goes: the game mutes each bus on its own (a sound switch, a music switch).
enum class AudioBus { Effects, Music };

class AudioDevice {
public:
    // Sounds that can be heard at once; a one-shot beyond that cuts off the oldest one still playing.
    static constexpr int kVoices = 16;
    // Looping sounds at once; they have voices of their own, so one-shots never cut them off.
    static constexpr int kLoopVoices = 4;

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // True when a device is open (the default one or the dummy fallback). Opening twice does nothing; a
    // background open still under way is waited for.
    bool open();
    // Starts opening the default device on a thread and returns at once; nothing when open or opening.
    void openInBackground();
    // Finishes a background open whose thread is done (the dummy fallback and the log line, if any, happen
    // here); returns at once otherwise.
    void poll();
    // A background open has been started and not finished yet.
    bool opening() const;
    // Stops every sound and closes the device (waiting for a background open first, and dropping the
    // one-shots it kept); open() may be called again later.
    void shutdown();
    bool isOpen() const;
    // The SDL driver in use ("pulseaudio", "alsa", "dummy", "disk"...), empty when closed.
    const std::string& driver() const;

    // Plays `clip` once at `volume` (clamped to 0..1) times the listener volume, over whatever is playing.
    // The first play of a clip converts it to the device's format; that copy is kept until shutdown().
    // False, and nothing is played or counted, while the bus is muted.
    bool playOneShot(const AudioClip& clip, float volume = 1.f, AudioBus bus = AudioBus::Effects);

    // Starts `clip` repeating until stopLoop(); returns its id (0 when no loop voice is free). A loop on a
    // muted bus keeps its place silently and is heard again when the bus is unmuted. Loops are kept while
    // the device is closed, and sound once it opens.
    int startLoop(const AudioClip& clip, float volume, AudioBus bus);
    void stopLoop(int id);
    bool loopPlaying(int id) const;
    int loopsPlaying() const;

    // A muted bus starts no one-shot and silences its loops. Both buses start unmuted.
    void setBusMuted(AudioBus bus, bool muted);
    bool busMuted(AudioBus bus) const;

    // Scales every sound at once, those already playing included; 0..1 (clamped). It is a plain setting:
    // set before open(), it applies when the device opens.
    void setListenerVolume(float volume);
    float listenerVolume() const;

    // One-shots that are still sounding (always 0 while closed; those kept for a background open are not
    // sounding yet).
    int voicesPlaying() const;

    // What the game asked for, counted whether or not a device is open (tests read these).
    int oneShotsPlayed() const;
    float lastOneShotVolume() const;
    void resetCounts();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The game's audio output.
AudioDevice& audio();

}  // namespace engine
