// Shared test fixtures: a fresh host per test with misuse failing the test, and builders of the
// small documents the tests share (a four-staff string score, a piano group, chords, grace notes,
// two layers). Builders work through the host API and return the numbers they made.
#pragma once

#include "host/tolvexhost.h"
#include "kit/fxtypes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tvxtest {

/// While alive, any misuse reported by the host fails the running test (ADD_FAILURE naming the
/// function and the rule). Restores the handler it replaced.
class MisuseGuard {
public:
    MisuseGuard();
    ~MisuseGuard();
    MisuseGuard(const MisuseGuard&) = delete;
    MisuseGuard& operator=(const MisuseGuard&) = delete;

private:
    tvxhost::MisuseHandler previous_;
};

/// While alive, misuse reports are collected instead, for tests that provoke them.
class MisuseRecorder {
public:
    struct Report {
        std::string function;
        std::string rule;
    };
    MisuseRecorder();
    ~MisuseRecorder();
    MisuseRecorder(const MisuseRecorder&) = delete;
    MisuseRecorder& operator=(const MisuseRecorder&) = delete;

    const std::vector<Report>& Reports() const { return reports_; }
    /// Whether a report of that function has a rule containing ruleText.
    bool Saw(const std::string& function, const std::string& ruleText) const;
    void Clear() { reports_.clear(); }

private:
    tvxhost::MisuseHandler previous_;
    std::vector<Report> reports_;
};

/// A fresh host per test (Host::Reset before and after) with misuse failing the test.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    tvxhost::Host& host() { return tvxhost::Host::Instance(); }
    /// A new current document.
    tvxhost::Document& NewDocument() { return host().NewDocument(); }

private:
    MisuseGuard guard_;
};

/// "Violin I", "Violin II", "Viola", "Violoncello" as staves 1 to 4 (slots 1 to 4), each name
/// carrying the font-tag prefix a score read from a file has; measures 1..measures.
struct FourStaffScore {
    std::vector<int16_t> staves; ///< staff numbers, in score order
};
FourStaffScore BuildFourStaffScore(tvxhost::Document& document, int measures = 4);

/// Two nameless staves appended to the score and a group named "Piano" over them with value 1
/// (a group that stands for one instrument).
struct PianoGroup {
    int16_t upper = 0;
    int16_t lower = 0;
    int16_t group = 0;
};
PianoGroup AddPianoGroup(tvxhost::Document& document);

/// Fourteen staves in an order that is not their numbers': eleven nameless staves (numbers 2 to 12)
/// under a two-staff group named twice ("Piano", then "Keys"), a four-staff "Choir", a four-staff
/// "Strings" holding a two-staff "Violins", a one-staff group that stands for no instrument and
/// a nameless one; then "Flute" (staff 1), "Clarinet in B^flat()" and "Blockfl\u00f6te".
void BuildGroupedScore(tvxhost::Document& document);

/// The font-tag prefix of names read from a file: "^fontTxt(Times New Roman,4096)^size(12)^nfx(0)".
std::string TaggedName(const std::string& name);

/// A chord of noteCount notes (IDs 1..noteCount) at pos; returns its entry number.
int32_t AddChord(tvxhost::Document& document, int16_t staff, int measure, int layer, int32_t pos,
                 int noteCount, int16_t duration = 1024);

/// A note (one note, ID 1) at pos; returns its entry number.
int32_t AddNote(tvxhost::Document& document, int16_t staff, int measure, int layer, int32_t pos,
                int16_t duration = 1024);

/// The region of slots firstSlot..lastSlot and measures firstMeasure..lastMeasure, from startPos in
/// the first to endPos in the last (every position unless given).
EREGION Region(int16_t firstSlot, int16_t lastSlot, int16_t firstMeasure, int16_t lastMeasure,
               int32_t startPos = 0, int32_t endPos = FX_MEASURE_END);

/// Numbers the measures as a file that opens with a pickup does ("0", "1", ...) and makes the first
/// a pickup as long as `length` (host units) of its time signature.
void NumberFromPickup(tvxhost::Document& document, int32_t length);

/// count grace notes (eighths, actual duration 0) at pos, followed by a quarter note at pos;
/// returns the entry numbers in order, the main note last.
std::vector<int32_t> AddGraceRun(tvxhost::Document& document, int16_t staff, int measure, int32_t pos,
                                 int count);

/// Layer 0: four quarter notes at 0, 1024, 2048, 3072; layer 1: two half notes at 0 and 2048.
/// Returns the entry numbers of layer 0, then of layer 1.
std::pair<std::vector<int32_t>, std::vector<int32_t>> AddTwoLayers(tvxhost::Document& document, int16_t staff,
                                                                   int measure);

} // namespace tvxtest
