/*
 * Loads FluidSynth through dlopen and fills a table of function pointers by name. LoadFluidSynth
 * runs Load once, keeps its outcome in a static, error included, and hands out a pointer into it,
 * so a failed load is not tried again.
 */
#include "playback/fluidsynthlibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace tvxplayback {

namespace {

// The soname of the library the build found (its major versions do not follow FluidSynth's own).
constexpr const char* kLibrary = TVX_FLUIDSYNTH_SONAME;

struct Loaded {
    FluidSynthLibrary library;
    std::string error; ///< empty when every function was found
};

Loaded Load() {
    Loaded loaded;
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call. The handle is
    // never closed, because the table's pointers lead into the library.
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.error = std::string("FluidSynth cannot be loaded: ") + (why != nullptr ? why : kLibrary);
        return loaded;
    }
// Only the first missing name is reported, though the rest are still looked up.
#define TVX_FLUIDSYNTH_RESOLVE(name)                                                                         \
    loaded.library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                         \
    if (loaded.library.name == nullptr && loaded.error.empty()) {                                            \
        loaded.error = std::string(kLibrary) + " lacks " #name;                                              \
    }
    TVX_FLUIDSYNTH_FUNCTIONS(TVX_FLUIDSYNTH_RESOLVE)
#undef TVX_FLUIDSYNTH_RESOLVE
    return loaded;
}

} // namespace

const FluidSynthLibrary* LoadFluidSynth(std::string* error) {
    static std::once_flag once;
    static Loaded loaded;
    // Threads arriving during the first load wait here until it is finished; afterwards the result
    // is only read, so it needs no lock.
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.error.empty()) {
        if (error != nullptr) {
            *error = loaded.error;
        }
        return nullptr;
    }
    return &loaded.library;
}

} // namespace tvxplayback
