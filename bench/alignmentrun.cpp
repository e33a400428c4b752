// The alignment of one take to one score, as the import runs it (the score read into the host,
// the MIDI file read, every staff aligned), timed, with its matches printed for bench/alignment.py:
//
//   alignment_run SCORE TAKE.mid OUT.csv
//   alignment_run --notes TAKE.mid        the take's notes as the reader gives them, as CSV
//
// OUT.csv has a row per timeline note: slot, staff, measure (ordinal), number (the file's), pos
// (host units), quarter (its place in the written-out score), key, pass, grace (its rank), the index
// of the performed note that plays it (-1 for none; the reader's order, which is the performed notes
// by onset, key, offset, channel and track) and the note's id attribute when the host has one.
// Standard output: the seconds of reading the score, reading the take and aligning, the process's
// peak resident memory and the alignment's own (above what the score and the take hold), as
// `score=S take=S align=S total=S peak_kb=N align_kb=N`.
#include "align/performanceimport.h"
#include "bench/peakmemory.h"
#include "host/tolvexhost.h"
#include "playback/midifilereader.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int PrintNotes(const char* path) {
    tvxplayback::MidiTake take;
    std::string error;
    if (!tvxplayback::ReadMidiFile(path, &take, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 4;
    }
    std::printf("index,pitch,onset_sec,offset_sec,velocity,track,channel\n");
    for (size_t i = 0; i < take.notes.size(); ++i) {
        const tvxplayback::PerformedNote& n = take.notes[i];
        std::printf("%zu,%d,%.6f,%.6f,%d,%d,%d\n", i, n.key, n.onset, n.offset, n.velocity, n.track,
                    n.channel);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--notes") {
        return PrintNotes(argv[2]);
    }
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: alignment_run SCORE TAKE.mid OUT.csv | alignment_run --notes TAKE.mid\n");
        return 3;
    }
    const auto start = std::chrono::steady_clock::now();
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(argv[1]);
    if (loaded.document == nullptr) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        return 4;
    }
    const double scoreSeconds = Since(start);
    const auto takeStart = std::chrono::steady_clock::now();
    tvxplayback::MidiTake take;
    std::string error;
    if (!tvxplayback::ReadMidiFile(argv[2], &take, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 4;
    }
    const double takeSeconds = Since(takeStart);
    // The alignment's own peak: resident memory above what the score and the take hold.
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = tvxbench::StatusKb("VmRSS");
    const auto alignStart = std::chrono::steady_clock::now();
    const std::vector<tvxhost::NoteRow> rows = tvxhost::NoteRows(*loaded.document);
    const tvxalign::PerformanceImport import = tvxalign::ImportPerformance(*loaded.document, rows, take);
    const double alignSeconds = Since(alignStart);
    const double total = Since(start);
    const long alignKb = tvxbench::StatusKb("VmHWM") - before;

    std::ofstream out(argv[3]);
    out << "slot,staff,measure,number,pos,quarter,key,pass,grace,perf_index,id\n";
    const tvxalign::ScoreTimeline& score = import.score;
    for (size_t n = 0; n < score.row.size(); ++n) {
        const tvxhost::NoteRow& row = rows[score.row[n]];
        const tvxalign::TimelineNote& note = score.timeline.notes[n];
        out << row.slot << ',' << row.staff << ',' << row.measure << ',' << row.number << ',' << row.pos
            << ',' << note.quarter << ',' << int(note.key) << ',' << score.pass[n] << ',' << note.graceRank
            << ',' << import.alignment.performed[n] << ',' << row.id << '\n';
    }
    std::printf("score=%.6f take=%.6f align=%.6f total=%.6f peak_kb=%ld align_kb=%ld\n", scoreSeconds,
                takeSeconds, alignSeconds, total, tvxbench::StatusKb("VmHWM"), alignKb);
    return out ? 0 : 4;
}
