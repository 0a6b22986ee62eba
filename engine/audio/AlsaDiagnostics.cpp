#include "engine/audio/AlsaDiagnostics.hpp"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

#ifndef ENGINE_ALSA_LIBRARY
#error "ENGINE_ALSA_LIBRARY names ALSA's run-time library (cmake/RuntimeLibraries.cmake)"
#endif

namespace engine::audio_detail {
namespace {

// ALSA's error hook (alsa/error.h), declared here so that the build needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);
using AlsaErrorText = const char* (*)(int);

constexpr std::size_t kMaxWaiting = 256;

struct Kept {
    std::mutex lock;
    std::vector<std::string> lines;
    std::size_t dropped = 0;
    std::atomic<AlsaErrorText> errorText{nullptr};
};

Kept& kept() {
    static Kept k;
    return k;
}

// Called by ALSA on whichever thread met the error (SDL's opener, its audio thread): the line is made as
// ALSA's own printer makes it, and kept.
void keepLine(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char message[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(message, sizeof message, fmt ? fmt : "", args);
    va_end(args);
    Kept& k = kept();
    std::string text = std::string("ALSA lib ") + (file ? file : "?") + ":" + std::to_string(line) + ":(" +
                       (function ? function : "?") + ") " + message;
    if (err != 0) {
        const AlsaErrorText errorText = k.errorText.load();
        text += ": " + (errorText ? std::string(errorText(err)) : "error " + std::to_string(err));
    }
    const std::lock_guard<std::mutex> one(k.lock);
    if (k.lines.size() < kMaxWaiting) k.lines.push_back(std::move(text));
    else ++k.dropped;
}

}  // namespace

void keepAlsaDiagnostics() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The same library SDL loads for its ALSA driver (one copy per process), kept loaded so that the
        // hook outlives SDL's own handle on it.
        void* library = ::dlopen(ENGINE_ALSA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        auto setHandler = reinterpret_cast<AlsaSetErrorHandler>(::dlsym(library, "snd_lib_error_set_handler"));
        kept().errorText = reinterpret_cast<AlsaErrorText>(::dlsym(library, "snd_strerror"));
        if (setHandler) setHandler(&keepLine);
    });
}

std::vector<std::string> takeAlsaDiagnostics() {
    Kept& k = kept();
    const std::lock_guard<std::mutex> one(k.lock);
    std::vector<std::string> lines = std::exchange(k.lines, {});
    if (k.dropped > 0) {
        lines.push_back("ALSA lib: " + std::to_string(k.dropped) + " more lines");
        k.dropped = 0;
    }
    return lines;
}

}  // namespace engine::audio_detail
