#include "playback/filerender.h"

#include "playback/midifilewriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace tvxplayback {

std::optional<OutputKind> OutputKindOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: in "out.d/take" the dot is at 3 and the
    // slash at 5, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::nullopt;
    }
    std::string extension = path.substr(dot + 1);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == "wav") {
        return OutputKind::kWav;
    }
    if (extension == "flac") {
        return OutputKind::kFlac;
    }
    if (extension == "mid" || extension == "midi") {
        return OutputKind::kMidi;
    }
    return std::nullopt;
}

namespace {

std::string HoursClock(double seconds) {
    const long long whole = std::llround(std::max(seconds, 0.0));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

} // namespace

bool WithinRenderBound(const Performance& performance, const std::string& path, double maxSeconds,
                       std::string* error) {
    const std::optional<OutputKind> kind = OutputKindOf(path);
    if (kind == OutputKind::kMidi || performance.Seconds() <= maxSeconds) {
        return true;
    }
    *error = path + ": the render would be " + HoursClock(performance.Seconds()) +
             " of music, more than the bound of " + HoursClock(maxSeconds);
    return false;
}

bool RenderFile(const Performance& performance, const std::string& path, const AudioOptions& options,
                std::string* error) {
    const std::optional<OutputKind> kind = OutputKindOf(path);
    if (!kind) {
        *error = path + ": not a file type that can be written; the name must end in .wav, .flac or .mid";
        return false;
    }
    if (!WithinRenderBound(performance, path, options.maxSeconds, error)) {
        return false;
    }
    if (*kind == OutputKind::kMidi) {
        if (!WriteMidiFile(performance, path, error)) {
            return false;
        }
        if (options.progress) {
            options.progress(1.0);
        }
        return true;
    }
    return RenderAudio(performance, path, *kind == OutputKind::kFlac ? AudioFormat::kFlac : AudioFormat::kWav,
                       options, error);
}

} // namespace tvxplayback
