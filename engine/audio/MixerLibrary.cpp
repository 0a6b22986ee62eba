/*
 * Opens SDL_mixer at run time and fills a table with the addresses of its functions. loadMixer
 * does this on its first call and keeps the outcome, so later calls get the same table or the same
 * error.
 */
#include "engine/audio/MixerLibrary.hpp"

#include <dlfcn.h>

#include <mutex>

#ifndef ENGINE_MIXER_LIBRARY
#error "ENGINE_MIXER_LIBRARY names SDL_mixer's run-time library (cmake/RuntimeLibraries.cmake)"
#endif

namespace engine::audio_detail {
namespace {

// The run-time name of SDL_mixer 2 (the same for every 2.x release), which the package declares.
constexpr const char* kLibraryName = ENGINE_MIXER_LIBRARY;

// When ok is false the table may be partly filled, so loadMixer does not hand it out.
struct Loaded {
    MixerLibrary functions;
    bool ok = false;
    std::string error;
};

// F comes from the slot, and dlsym cannot check a signature, so the name passed must belong to
// that slot. Only the first missing name is recorded.
template <typename F>
bool find(void* library, const char* name, F& slot, std::string& error) {
    slot = reinterpret_cast<F>(::dlsym(library, name));
    if (!slot && error.empty()) error = std::string(kLibraryName) + " has no " + name;
    return slot != nullptr;
}

Loaded load() {
    Loaded loaded;
    // Kept loaded for the game's life: the mixer's thread and chunks may outlive any one device.
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message once read and may return null, hence the single call and the
        // test.
        const char* why = ::dlerror();
        loaded.error = std::string("cannot load ") + kLibraryName + (why ? std::string(": ") + why : std::string());
        return loaded;
    }
    MixerLibrary& m = loaded.functions;
    std::string& e = loaded.error;
    // The chain stops at the first missing function. A slot added to MixerLibrary needs its own
    // find here, or it stays null while ok is true.
    loaded.ok = find(library, "Mix_OpenAudioDevice", m.OpenAudioDevice, e) && find(library, "Mix_CloseAudio", m.CloseAudio, e) &&
                find(library, "Mix_QuerySpec", m.QuerySpec, e) && find(library, "Mix_AllocateChannels", m.AllocateChannels, e) &&
                find(library, "Mix_GroupChannels", m.GroupChannels, e) && find(library, "Mix_GroupOldest", m.GroupOldest, e) &&
                find(library, "Mix_MasterVolume", m.MasterVolume, e) && find(library, "Mix_Volume", m.Volume, e) &&
                find(library, "Mix_PlayChannel", m.PlayChannel, e) && find(library, "Mix_Playing", m.Playing, e) &&
                find(library, "Mix_HaltChannel", m.HaltChannel, e) && find(library, "Mix_QuickLoad_RAW", m.QuickLoad_RAW, e) &&
                find(library, "Mix_FreeChunk", m.FreeChunk, e);
    return loaded;
}

}  // namespace

const MixerLibrary* loadMixer(std::string& error) {
    static std::once_flag once;
    static Loaded loaded;
    // load reports failure by returning, not throwing, so call_once counts it as done and does not
    // retry.
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace engine::audio_detail
