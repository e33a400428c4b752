#include "tests/support/shapecases.h"

#include "host/musicxml/fileunits.h"
#include "host/noterows.h"
#include "tests/support/fixtures.h"

#include <cstdlib>

namespace tvxtest {

namespace {

// The quartet's first violin in measure 1: E5 dynamics 112 attack -1, F5 96 release -1, G5 120
// attack 1, E5 104 release 2, at 4 divisions, no tempo mark (120). The host holds the dynamics in
// whole key-velocity steps over 100: 112.22, 95.56, 120, 104.44.
constexpr const char* kQuartet = "examples/string-quartet.musicxml";
// The chorale: no performance data, 2 divisions, 96 quarters a minute; a pickup is measure @1, so
// measure "1" is the ordinal 2: A4 B4 C#5 E5 in the soprano.
constexpr const char* kChorale = "tests/data/musicxml/music21/bach_bwv66.6.musicxml";
// The rag: <sound dynamics="106.67"> in force from its measure "1" (the ordinal 2; eight notes in the upper
// staff): playback sounds 96 (0.9 x 106.67, rounded) plus the velocity, so key velocity 127 is velocity
// 31, dynamics 141.11 (140 would be 30: key velocity 126).
constexpr const char* kRag = "tests/data/musicxml/music21/joplin_maple_leaf_rag.musicxml";

} // namespace

const std::vector<ShapeCase>& ShapeCases() {
    static const std::vector<ShapeCase> rows = {
        {"SetVelocity", kQuartet, 1, 1, 1, 1, "velocity", "=100", {"100", "100", "100", "100"}},
        {"AddPercent", kQuartet, 1, 1, 1, 1, "velocity", "+10", {"122.22", "105.56", "130", "114.44"}},
        {"SubtractMidi", kQuartet, 1, 1, 1, 1, "velocity", "-9midi", {"102.22", "85.56", "110", "94.44"}},
        // Above 100: G5 asks for 150 (key 135) and is held at 141.11 (key 127).
        {"ScaleAbove100", kQuartet, 1, 1, 1, 1, "velocity", "*125%", {"140", "120", "141.11", "131.11"}, 1},
        {"ScaleBelow100", kQuartet, 1, 1, 1, 1, "velocity", "*50%", {"55.56", "47.78", "60", "52.22"}},
        {"CompressToMean",
         kQuartet,
         1,
         1,
         1,
         1,
         "velocity",
         "mean:50%",
         {"110", "102.22", "114.44", "106.67"}},
        {"ExpandFromMean",
         kQuartet,
         1,
         1,
         1,
         1,
         "velocity",
         "mean:-100%",
         {"116.67", "83.33", "132.22", "101.11"}},
        {"RampPercent", kQuartet, 1, 1, 1, 1, "velocity", "ramp:60..120", {"60", "80", "100", "120"}},
        {"RampMidi",
         kQuartet,
         1,
         1,
         1,
         1,
         "velocity",
         "ramp:64..127midi",
         {"71.11", "94.44", "117.78", "141.11"}},
        {"ResetVelocity", kQuartet, 1, 1, 1, 1, "velocity", "reset", {"100", "100", "100", "100"}},
        {"ResetStart", kQuartet, 1, 1, 1, 1, "start", "reset", {"0", "0", "0", "0"}},
        {"SetStartDivisions", kQuartet, 1, 1, 1, 1, "start", "=0.5", {"0.5", "0.5", "0.5", "0.5"}},
        // 20 ms at 120 is 40.96 host units.
        {"AddStartMilliseconds", kQuartet, 1, 1, 1, 1, "start", "+20ms", {"-0.84", "0.16", "1.16", "0.16"}},
        {"RampStartMilliseconds",
         kQuartet,
         1,
         1,
         1,
         1,
         "start",
         "ramp:-20..20ms",
         {"-0.16", "-0.055", "0.055", "0.16"}},
        {"ScaleEndAbove100", kQuartet, 1, 1, 1, 1, "end", "*200%", {"0", "-2", "0", "4"}},
        {"CompressEnd", kQuartet, 1, 1, 1, 1, "end", "mean:100%", {"0.25", "0.25", "0.25", "0.25"}},
        // 10 ms at 96 is 16.38 host units: 0.031 of 2 divisions.
        {"StartMillisecondsAtTheTempo",
         kChorale,
         1,
         1,
         2,
         2,
         "start",
         "+10ms",
         {"0.031", "0.031", "0.031", "0.031"}},
        {"SetVelocityWithoutRecords", kChorale, 4, 4, 2, 2, "velocity", "=80", {"80", "80", "80", "80"}},
        {"HeldAtKey127",
         kRag,
         1,
         1,
         2,
         2,
         "velocity",
         "+50",
         {"141.11", "141.11", "141.11", "141.11", "141.11", "141.11", "141.11", "141.11"},
         8},
    };
    return rows;
}

std::string ShapeCaseName(const ShapeCase& row) {
    return row.name;
}

std::string ShapeCaseScore(const ShapeCase& row) {
    const char* root = std::getenv("TVX_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/" + row.score;
}

EREGION ShapeCaseRegion(const ShapeCase& row) {
    return Region(int16_t(row.firstSlot), int16_t(row.lastSlot), int16_t(row.firstMeasure),
                  int16_t(row.lastMeasure));
}

std::vector<std::string> WrittenValues(const tvxhost::Document& document, const ShapeCase& row) {
    const tvxhost::FileUnits units(document);
    const std::string field = row.field;
    std::vector<std::string> written;
    for (const tvxhost::NoteRow& note :
         tvxhost::NotesInRegion(tvxhost::NoteRows(document), ShapeCaseRegion(row))) {
        const tvxhost::FileValues values =
            units.Spell(note.entry, note.noteId, note.velocity, note.start, note.end);
        written.push_back(field == "velocity" ? values.dynamics
                          : field == "start"  ? values.attack
                                              : values.release);
    }
    return written;
}

} // namespace tvxtest
