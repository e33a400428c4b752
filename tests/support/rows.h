// Comparing documents by their rows: the staves and notes the host gives programs. A failure names
// the first row that differs, printed field by field.
#pragma once

#include "host/noterows.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tvxhost {
void PrintTo(const StaffRow& row, std::ostream* out);
void PrintTo(const NoteRow& row, std::ostream* out);
} // namespace tvxhost

namespace tvxtest {

/// Success when both documents give the same staff rows and the same note rows.
::testing::AssertionResult SameRows(const tvxhost::Document& expected, const tvxhost::Document& actual);

} // namespace tvxtest
