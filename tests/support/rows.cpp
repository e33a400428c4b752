#include "tests/support/rows.h"

#include <sstream>

namespace tvxhost {

void PrintTo(const StaffRow& row, std::ostream* out) {
    *out << "{slot " << row.slot << ", staff " << row.staff << ", \"" << row.name << "\"}";
}

void PrintTo(const NoteRow& row, std::ostream* out) {
    *out << "{slot " << row.slot << ", staff " << row.staff << ", measure " << row.measure << " (\""
         << row.number << "\"), layer " << row.layer << ", entry " << row.entry << ", pos " << row.pos
         << ", duration " << row.duration << ", actual " << row.actual << ", grace "
         << (row.grace ? std::to_string(row.graceIndex) : std::string("-")) << ", note " << row.note
         << " (ID " << row.noteId << "), pitch \"" << row.pitch.Name() << "\""
         << (row.pitch.unpitched ? " unpitched" : "") << (row.tieStop ? ", tied from" : "")
         << (row.tieStart ? ", tied on" : "") << (row.hidden ? ", hidden" : "") << ", instrument "
         << int(row.instrument) << ", dynamics " << row.dynamics << ", "
         << (row.record ? "record " + std::to_string(row.velocity) + "/" + std::to_string(row.start) + "/" +
                              std::to_string(row.end)
                        : std::string("no record"))
         << "}";
}

} // namespace tvxhost

namespace tvxtest {

namespace {

template <class Row>
::testing::AssertionResult SameList(const char* what, const std::vector<Row>& expected,
                                    const std::vector<Row>& actual) {
    // The shared length is compared first, so a row missing in the middle is normally reported
    // where the lists part. The sizes are named only when one list begins with the whole of the
    // other: 3 equal rows against 5 give "expected 3, got 5".
    const size_t common = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < common; ++i) {
        if (!(expected[i] == actual[i])) {
            // The printers write to a std::ostream, which an AssertionResult is not, so the text
            // is gathered here first.
            std::ostringstream message;
            message << what << " row " << i << " differs: expected ";
            PrintTo(expected[i], &message);
            message << ", got ";
            PrintTo(actual[i], &message);
            return ::testing::AssertionFailure() << message.str();
        }
    }
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure()
               << what << " rows: expected " << expected.size() << ", got " << actual.size();
    }
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult SameRows(const tvxhost::Document& expected, const tvxhost::Document& actual) {
    ::testing::AssertionResult staves =
        SameList("staff", tvxhost::StaffRows(expected), tvxhost::StaffRows(actual));
    if (!staves) {
        return staves;
    }
    return SameList("note", tvxhost::NoteRows(expected), tvxhost::NoteRows(actual));
}

} // namespace tvxtest
