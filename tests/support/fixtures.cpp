#include "tests/support/fixtures.h"

#include <algorithm>

namespace tvxtest {

MisuseGuard::MisuseGuard() : previous_(tvxhost::GetMisuseHandler()) {
    // ADD_FAILURE is not fatal: the test runs on after a misuse and can report several.
    tvxhost::SetMisuseHandler([](const std::string& function, const std::string& rule) {
        ADD_FAILURE() << "host misuse: " << function << ": " << rule;
    });
}

MisuseGuard::~MisuseGuard() {
    tvxhost::SetMisuseHandler(previous_);
}

MisuseRecorder::MisuseRecorder() : previous_(tvxhost::GetMisuseHandler()) {
    // The handler captures this, so the recorder must stay where it is and must take the handler
    // out before it dies. While it is installed, reports do not reach an enclosing guard, so
    // provoked misuse does not fail the test.
    tvxhost::SetMisuseHandler([this](const std::string& function, const std::string& rule) {
        reports_.push_back(Report{function, rule});
    });
}

MisuseRecorder::~MisuseRecorder() {
    tvxhost::SetMisuseHandler(previous_);
}

// The function name must match exactly, the rule only in part; an empty ruleText matches any
// report of that function.
bool MisuseRecorder::Saw(const std::string& function, const std::string& ruleText) const {
    return std::any_of(reports_.begin(), reports_.end(), [&](const Report& r) {
        return r.function == function && r.rule.find(ruleText) != std::string::npos;
    });
}

void HostTest::SetUp() {
    tvxhost::Host::Instance().Reset();
}
void HostTest::TearDown() {
    tvxhost::Host::Instance().Reset();
}

std::string TaggedName(const std::string& name) {
    return "^fontTxt(Times New Roman,4096)^size(12)^nfx(0)" + name;
}

FourStaffScore BuildFourStaffScore(tvxhost::Document& document, int measures) {
    FourStaffScore score;
    for (const char* name : {"Violin I", "Violin II", "Viola", "Violoncello"}) {
        score.staves.push_back(document.AddStaff(TaggedName(name)));
    }
    // The larger count wins, so a longer document is not cut: with 6 measures present and 4 asked
    // for, 6 remain.
    document.SetMeasureCount(std::max(document.MeasureCount(), measures));
    return score;
}

PianoGroup AddPianoGroup(tvxhost::Document& document) {
    PianoGroup piano;
    piano.upper = document.AddStaff();
    piano.lower = document.AddStaff();
    piano.group = document.AddGroup(piano.upper, piano.lower, TaggedName("Piano"), 1);
    return piano;
}

void BuildGroupedScore(tvxhost::Document& document) {
    // Added first but ordered after the nameless staves: in an empty document it is staff 1 in the
    // twelfth place, so code that mixes up number and position shows.
    const int16_t flute = document.AddStaff(TaggedName("Flute"));
    std::vector<int16_t> nameless;
    for (int i = 0; i < 11; ++i) {
        nameless.push_back(document.AddStaff());
    }
    const int16_t clarinet = document.AddStaff(TaggedName("Clarinet in B^flat()"));
    const int16_t recorder = document.AddStaff(TaggedName("Blockfl\u00f6te"));
    std::vector<int16_t> order(nameless);
    // The order names all fourteen staves once, the eleven nameless ones first.
    order.insert(order.end(), {flute, clarinet, recorder});
    document.SetStaffOrder(order);
    // Two staves, two groups of that size: the earlier names them.
    document.AddGroup(nameless[0], nameless[1], TaggedName("Piano"), 1);
    document.AddGroup(nameless[0], nameless[1], TaggedName("Keys"), 1);
    // Four staves.
    document.AddGroup(nameless[2], nameless[5], TaggedName("Choir"), 1);
    // Nested: the smaller group names its staves, the larger the rest.
    document.AddGroup(nameless[6], nameless[9], TaggedName("Strings"), 1);
    document.AddGroup(nameless[6], nameless[7], TaggedName("Violins"), 1);
    // Neither a group that is not one instrument's, nor one without a name, names a staff.
    document.AddGroup(nameless[10], nameless[10], TaggedName("Brass section"), 0);
    document.AddGroup(nameless[10], nameless[10], "", 1);
}

int32_t AddChord(tvxhost::Document& document, int16_t staff, int measure, int layer, int32_t pos,
                 int noteCount, int16_t duration) {
    tvxhost::NewEntry entry;
    entry.pos = pos;
    entry.duration = duration;
    // A negative count is taken as 0; converted to size_t directly it would ask for a huge vector.
    entry.notes.assign(size_t(std::max(noteCount, 0)), tvxhost::NewNote{});
    return document.AddEntry(staff, measure, layer, entry);
}

int32_t AddNote(tvxhost::Document& document, int16_t staff, int measure, int layer, int32_t pos,
                int16_t duration) {
    return AddChord(document, staff, measure, layer, pos, 1, duration);
}

std::vector<int32_t> AddGraceRun(tvxhost::Document& document, int16_t staff, int measure, int32_t pos,
                                 int count) {
    std::vector<int32_t> entries;
    for (int i = 0; i < count; ++i) {
        tvxhost::NewEntry grace;
        grace.pos = pos;
        grace.duration = 512;
        grace.grace = true;
        entries.push_back(document.AddEntry(staff, measure, 0, grace));
    }
    // The main note shares pos with its graces and is added last. A count of 2 returns three
    // numbers; 0 or less returns just the main note.
    entries.push_back(AddNote(document, staff, measure, 0, pos));
    return entries;
}

std::pair<std::vector<int32_t>, std::vector<int32_t>> AddTwoLayers(tvxhost::Document& document, int16_t staff,
                                                                   int measure) {
    std::pair<std::vector<int32_t>, std::vector<int32_t>> entries;
    for (int32_t pos : {0, 1024, 2048, 3072}) {
        entries.first.push_back(AddNote(document, staff, measure, 0, pos));
    }
    // Two notes of 2048 span the same 4096 as the four of 1024 in layer 0.
    for (int32_t pos : {0, 2048}) {
        entries.second.push_back(AddNote(document, staff, measure, 1, pos, 2048));
    }
    return entries;
}

EREGION Region(int16_t firstSlot, int16_t lastSlot, int16_t firstMeasure, int16_t lastMeasure,
               int32_t startPos, int32_t endPos) {
    EREGION region{};
    region.startSlot = firstSlot;
    region.endSlot = lastSlot;
    region.startMeas = firstMeasure;
    region.endMeas = lastMeasure;
    region.startPos = startPos;
    region.endPos = endPos;
    return region;
}

void NumberFromPickup(tvxhost::Document& document, int32_t length) {
    tvxhost::Notation& notation = document.GetNotation();
    for (int m = 1; m <= document.MeasureCount(); ++m) {
        notation.SetMeasureNumber(m, std::to_string(m - 1));
    }
    notation.SetLength(1, length);
}

} // namespace tvxtest
