/*
 * Turns a compact note description into a document entry. The entry is added first, because its
 * number is what the notation and the optional performance record are then attached to.
 */
#include "tests/playback/playedscore.h"

#include <cstdlib>

namespace tvxtest {

tvxhost::Pitch PitchOfKey(int key) {
    static constexpr char kSteps[] = {'C', 'C', 'D', 'D', 'E', 'F', 'F', 'G', 'G', 'A', 'A', 'B'};
    static constexpr int8_t kAlters[] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    // Key 60 gives index 0 and 60 / 12 - 1 = 4, so C4; key 61 gives C with alter 1. The key must
    // not be negative, or the remainder would index before the tables.
    return tvxhost::Pitch{kSteps[key % 12], kAlters[key % 12], int8_t(key / 12 - 1), false};
}

int32_t AddPlayed(tvxhost::Document& document, const Played& note) {
    tvxhost::NewEntry entry;
    entry.pos = note.pos;
    entry.duration = note.duration;
    const int32_t entnum = document.AddEntry(note.staff, note.measure, note.layer, entry);
    tvxhost::NoteFacts facts;
    facts.pitch = PitchOfKey(note.key);
    facts.tieStart = note.tieStart;
    facts.tieStop = note.tieStop;
    facts.dynamics = note.dynamics;
    document.GetNotation().SetNote(entnum, 1, facts);
    if (note.start != 0 || note.end != 0 || note.velocity != 0) {
        document.SetPerformance(entnum, 1, tvxhost::PerfValues{note.start, note.end, note.velocity, 0});
    }
    return entnum;
}

void AddStaves(tvxhost::Document& document, int count, int measures) {
    for (int i = 1; i <= count; ++i) {
        document.AddStaff("Staff " + std::to_string(i));
    }
    document.SetMeasureCount(measures);
}

std::string ExampleQuartetPath() {
    // Without the variable the path is relative to the working directory.
    const char* root = std::getenv("TVX_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/examples/string-quartet.musicxml";
}

} // namespace tvxtest
