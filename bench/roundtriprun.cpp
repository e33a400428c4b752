// The notes of a score's render as the render plays them, named by the notes they sound, for
// bench/roundtrip.py: the score read into the host and played as `mirrex render` plays it
// (playback/performance.h), each sounding note found in the MIDI file the render wrote (read by
// playback/midifilereader.h) by its key and onset, and printed with the id attribute of the note
// that starts it:
//
//   roundtrip_run SCORE RENDER.mid
//
// Standard output: CSV `id,key,onset,velocity,shared` (seconds from the start of the MIDI file), a
// row per sounding note whose note has an id; shared is 1 for sounds of one key that start
// together on one MIDI channel, which a MIDI file holds as one note (as loud as the loudest).
// Exit status 4 when a file cannot be read, 1 when a sounding note is missing from the MIDI file.
#include "host/tolvexhost.h"
#include "playback/midifilereader.h"
#include "playback/performance.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: roundtrip_run SCORE RENDER.mid\n");
        return 3;
    }
    const tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(argv[1]);
    if (loaded.document == nullptr) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        return 4;
    }
    tvxplayback::MidiTake render;
    std::string error;
    if (!tvxplayback::ReadMidiFile(argv[2], &render, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 4;
    }
    const tvxhost::Document& document = *loaded.document;
    const tvxplayback::Performance performance = tvxplayback::BuildPerformance(document);
    std::map<std::pair<int32_t, int16_t>, std::string_view> ids;
    for (const tvxhost::NoteRow& row : tvxhost::NoteRows(document)) {
        ids[{row.entry, row.noteId}] = row.id;
    }
    // The file's notes of each key in onset order; each sounding note takes the nearest unused.
    std::map<int, std::vector<std::pair<double, bool>>> byKey; // onset, taken
    std::map<int, std::vector<uint8_t>> velocities;
    for (const tvxplayback::PerformedNote& n : render.notes) {
        byKey[n.key].push_back({n.onset, false});
        velocities[n.key].push_back(n.velocity);
    }
    const double lead = performance.tempo.Seconds(-performance.LeadIn());
    std::map<std::tuple<int, int64_t, int>, int> together; // key, tick, channel
    for (const tvxplayback::SoundingNote& s : performance.notes) {
        ++together[{s.key, s.onset, performance.tracks[s.track].channel}];
    }
    std::printf("id,key,onset,velocity,shared\n");
    int lost = 0;
    std::map<std::tuple<int, int64_t, int>, size_t> taken; // the file's note of sounds together
    for (const tvxplayback::SoundingNote& s : performance.notes) {
        const double onset = performance.tempo.Seconds(s.onset) - lead;
        const std::tuple<int, int64_t, int> at{s.key, s.onset, performance.tracks[s.track].channel};
        const bool shared = together[at] > 1;
        std::vector<std::pair<double, bool>>& notes = byKey[s.key];
        size_t best = notes.size();
        if (shared && taken.count(at) != 0) {
            best = taken[at];
        }
        for (size_t i = 0; best == notes.size() && i < notes.size(); ++i) {
            if (!notes[i].second && std::abs(notes[i].first - onset) < 0.002 &&
                (best == notes.size() ||
                 std::abs(notes[i].first - onset) < std::abs(notes[best].first - onset))) {
                best = i;
            }
        }
        if (best == notes.size()) {
            ++lost;
            continue;
        }
        notes[best].second = true;
        taken[at] = best;
        const std::string_view id = ids[{s.entry, s.noteId}];
        if (!id.empty()) {
            std::printf("%.*s,%d,%.6f,%d,%d\n", int(id.size()), id.data(), s.key, notes[best].first,
                        velocities[s.key][best], shared ? 1 : 0);
        }
    }
    if (lost > 0) {
        std::fprintf(stderr, "%d sounding notes are not in %s\n", lost, argv[2]);
        return 1;
    }
    return 0;
}
