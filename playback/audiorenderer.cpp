#include "playback/audiorenderer.h"

#include "playback/eventfeed.h"
#include "playback/synthesizer.h"
#include "util/atomicfile.h"

#include "playback/fluidsynthlibrary.h"

#include <memory>

namespace tvxplayback {

bool RenderAudio(const Performance& performance, const std::string& path, AudioFormat format,
                 const AudioOptions& options, std::string* error) {
    tvxutil::AtomicFile file(path);
    if (!file.Open(error) || !file.CloseTemp(error)) {
        return false;
    }
    Synthesizer synthesizer;
    if (!synthesizer.Open(options.soundFont, options.sampleRate, performance.tracks.size(), error)) {
        return false;
    }
    synthesizer.SetUpTracks(performance.tracks);
    fluid_settings_t* settings = synthesizer.Settings();
    EventFeed feed(performance, options.sampleRate);
    const int64_t total = feed.TotalFrames(options.tailSeconds);
    const int64_t blocks = (total + kRenderBlock - 1) / kRenderBlock;
    // 16-bit stereo: four bytes a frame. Past what WAV's sizes hold they would wrap, and the file
    // would read as a fraction of itself.
    const bool large = uint64_t(blocks) * kRenderBlock * 4 > options.wavDataLimit;
    // The temporary file's name says nothing of the format: name it.
    synthesizer.Fluid().fluid_settings_setstr(settings, "audio.file.name", file.TempPath().c_str());
    synthesizer.Fluid().fluid_settings_setstr(settings, "audio.file.type",
                                              format == AudioFormat::kFlac ? "flac"
                                              : large                      ? "rf64"
                                                                           : "wav");
    synthesizer.Fluid().fluid_settings_setstr(settings, "audio.file.format", "s16");
    synthesizer.Fluid().fluid_settings_setint(settings, "audio.period-size", kRenderBlock);
    std::unique_ptr<fluid_file_renderer_t, void (*)(fluid_file_renderer_t*)> renderer(
        synthesizer.Fluid().new_fluid_file_renderer(synthesizer.Synth()),
        synthesizer.Fluid().delete_fluid_file_renderer);
    if (renderer == nullptr) {
        const std::string why = Synthesizer::TakeFluidError();
        *error = path + ": cannot write the sound file" + (why.empty() ? std::string() : ": " + why);
        return false;
    }

    const int64_t step = std::max<int64_t>(blocks / 200, 1); // how often progress is told
    for (int64_t block = 0; block < blocks; ++block) {
        feed.SendUntil(synthesizer.Fluid(), synthesizer.Synth(),
                       (block + 1) * kRenderBlock - kRenderBlock / 2);
        if (synthesizer.Fluid().fluid_file_renderer_process_block(renderer.get()) != FLUID_OK) {
            const std::string why = Synthesizer::TakeFluidError();
            *error = path + ": cannot write the sound file" + (why.empty() ? std::string() : ": " + why);
            return false;
        }
        if (block % step == 0) {
            if (options.progress) {
                options.progress(double(block) / double(blocks));
            }
            if (options.cancelled && options.cancelled()) {
                *error = path + ": cancelled";
                return false;
            }
        }
    }
    // Closing the renderer finishes the file (its header, the last frames) before it is committed.
    renderer.reset();
    if (!file.Commit(error)) {
        return false;
    }
    if (options.progress) {
        options.progress(1.0);
    }
    return true;
}

} // namespace tvxplayback
