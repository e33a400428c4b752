// FluidSynth, loaded when playback first needs it rather than when a program starts: the library
// brings some forty others (audio servers, sound files, GLib), which every run of a host program
// would otherwise load and start, also the runs that never make a sound.
//
// The functions playback calls are found by name once, in the library the project was built
// against (by its soname). Thread-safe to load; the table never changes after.
#pragma once

#include <fluidsynth.h>

#include <string>

namespace tvxplayback {

#define TVX_FLUIDSYNTH_FUNCTIONS(X)                                                                          \
    X(new_fluid_settings)                                                                                    \
    X(delete_fluid_settings)                                                                                 \
    X(fluid_settings_setstr)                                                                                 \
    X(fluid_settings_setint)                                                                                 \
    X(fluid_settings_setnum)                                                                                 \
    X(fluid_set_log_function)                                                                                \
    X(new_fluid_synth)                                                                                       \
    X(delete_fluid_synth)                                                                                    \
    X(fluid_synth_sfload)                                                                                    \
    X(fluid_synth_set_channel_type)                                                                          \
    X(fluid_synth_program_select)                                                                            \
    X(fluid_synth_cc)                                                                                        \
    X(fluid_synth_all_sounds_off)                                                                            \
    X(fluid_synth_noteon)                                                                                    \
    X(fluid_synth_noteoff)                                                                                   \
    X(fluid_synth_process)                                                                                   \
    X(new_fluid_file_renderer)                                                                               \
    X(delete_fluid_file_renderer)                                                                            \
    X(fluid_file_renderer_process_block)                                                                     \
    X(new_fluid_audio_driver2)                                                                               \
    X(delete_fluid_audio_driver)

/// The FluidSynth functions playback calls, each the library's own.
struct FluidSynthLibrary {
#define TVX_FLUIDSYNTH_MEMBER(name) decltype(&::name) name = nullptr;
    TVX_FLUIDSYNTH_FUNCTIONS(TVX_FLUIDSYNTH_MEMBER)
#undef TVX_FLUIDSYNTH_MEMBER
};

/// The library, loaded on the first call and kept while the process lives. Null, with *error
/// naming the library and what is missing, when it or one of its functions cannot be found; each
/// later call answers the same.
const FluidSynthLibrary* LoadFluidSynth(std::string* error);

} // namespace tvxplayback
