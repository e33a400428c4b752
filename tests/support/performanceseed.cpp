/*
 * Walks the staves, measures, four layers and notes of a document and writes a record for the
 * notes a hash picks. The hash depends on entry number and note index alone, so seeding one staff
 * gives its notes the same values as seeding the whole score.
 */
#include "tests/support/performanceseed.h"

#include <algorithm>
#include <cstdint>

namespace tvxtest {

namespace {

// Each step can be undone modulo 2^32, so different inputs keep different results while
// neighbouring ones spread over all bits.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

size_t SeedStaff(tvxhost::Document& document, int16_t staff) {
    size_t seeded = 0;
    for (int measure = 1; measure <= document.MeasureCount(); ++measure) {
        for (int layer = 0; layer < 4; ++layer) {
            // A copy: setting a record rewrites the entry's flags in the stored frame.
            const std::span<const EXENTRY> stored = document.FrameEntries(staff, measure, layer);
            const std::vector<EXENTRY> entries(stored.begin(), stored.end());
            for (const EXENTRY& entry : entries) {
                // The clamp keeps i inside the notes array whatever count the record holds.
                const int count = std::clamp<int>(entry.numNotes, 0, FX_MAX_ENTRY_NOTES);
                for (int i = 0; i < count; ++i) {
                    const uint32_t h = Mix(uint32_t(entry.entnum) * 31u + uint32_t(i));
                    if ((h & 1u) != 0) {
                        continue;
                    }
                    tvxhost::PerfValues values;
                    // The shift binds before the mask: 0..63 becomes -31..32. The three values and
                    // the choice above use separate bits of h.
                    values.velocity = int16_t(int(h >> 8 & 63u) - 31);
                    values.startTime = int16_t(int(h >> 14 & 255u) - 128);
                    values.endTime = int16_t(int(h >> 22 & 255u) - 128);
                    if (document.SetPerformance(entry.entnum, entry.notes[i].noteID, values)) {
                        ++seeded;
                    }
                }
            }
        }
    }
    return seeded;
}

} // namespace

size_t SeedPerformance(tvxhost::Document& document) {
    size_t seeded = 0;
    for (const int16_t staff : document.StaffOrder()) {
        seeded += SeedStaff(document, staff);
    }
    return seeded;
}

size_t SeedPerformance(tvxhost::Document& document, int16_t staff) {
    return SeedStaff(document, staff);
}

} // namespace tvxtest
