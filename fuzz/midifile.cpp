// libFuzzer target: any bytes given to the MIDI file reader are refused with a message or read into
// a take that keeps the reader's promises.
#include "fuzz/midifile.h"

#include "fuzz/fuzzsupport.h"

#include "playback/midifilereader.h"

#include <cmath>
#include <string_view>
#include <tuple>

namespace {

using tvxfuzz::Fail;
using tvxplayback::MidiTake;
using tvxplayback::PerformedNote;

bool Time(double seconds, double end) {
    return std::isfinite(seconds) && seconds >= 0 && seconds <= end + 1e-9;
}

} // namespace

bool CheckMidiFileRead(const uint8_t* data, size_t size, std::string* why) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MidiTake take;
    take.format = -1;
    std::string error;
    if (!tvxplayback::ParseMidiFile(bytes, &take, &error)) {
        if (error.empty()) {
            return Fail(why, "refused without a message");
        }
        return take.format == -1 ? true : Fail(why, "a refused file changed the take");
    }
    if (!std::isfinite(take.seconds) || take.seconds < 0) {
        return Fail(why, "the take's end is " + std::to_string(take.seconds));
    }
    for (size_t i = 0; i < take.notes.size(); ++i) {
        const PerformedNote& n = take.notes[i];
        if (!Time(n.onset, take.seconds) || !Time(n.offset, take.seconds) || n.offset < n.onset) {
            return Fail(why, "note " + std::to_string(i) + " has times " + std::to_string(n.onset) + ".." +
                                 std::to_string(n.offset));
        }
        if (n.velocity < 1 || n.velocity > 127 || n.key > 127 || n.channel > 15 ||
            n.track >= take.trackCount) {
            return Fail(why, "note " + std::to_string(i) + " has values out of range");
        }
        if (i > 0) {
            const PerformedNote& p = take.notes[i - 1];
            if (std::tie(n.onset, n.key, n.offset, n.channel, n.track) <
                std::tie(p.onset, p.key, p.offset, p.channel, p.track)) {
                return Fail(why, "note " + std::to_string(i) + " is out of order");
            }
        }
    }
    for (size_t i = 0; i < take.pedal.size(); ++i) {
        if (!Time(take.pedal[i].seconds, take.seconds) || take.pedal[i].value > 127 ||
            (i > 0 && take.pedal[i].seconds < take.pedal[i - 1].seconds)) {
            return Fail(why, "pedal change " + std::to_string(i) + " is out of order or range");
        }
    }
    MidiTake again;
    if (!tvxplayback::ParseMidiFile(bytes, &again, &error) || again.notes != take.notes ||
        again.pedal != take.pedal) {
        return Fail(why, "a second reading differs");
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tvxfuzz::RunCheck(CheckMidiFileRead, "midifile", data, size);
}
