/*
 * Makes the score's content from a fixed seed, then copies it into a document entry by entry. The
 * random numbers come from one running sequence, so adding, dropping or moving a draw changes all
 * content after it. Building needs a document without staves, since cells are addressed by staff
 * numbers from 1.
 */
#include "tests/support/syntheticscore.h"

namespace tvxtest {

namespace {

// The low bits of such a generator repeat after few steps, the lowest simply alternating, so the
// bottom eight are dropped before callers take a remainder.
uint32_t Next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

} // namespace

SyntheticScore MakeSyntheticScore(int staves, int measures) {
    SyntheticScore plain;
    plain.staves = staves;
    plain.measures = measures;
    plain.cells.resize(size_t(staves * measures));
    uint32_t seed = 12345;
    for (int staff = 1; staff <= staves; ++staff) {
        const bool twoLayers = staff % 4 == 0;
        for (int m = 1; m <= measures; ++m) {
            std::vector<SyntheticEntry>& cell = plain.Cell(staff, m);
            for (int i = 0; i < kSyntheticEntriesPerCell; ++i) {
                const bool grace = i == 3 && m % 4 == 0;
                SyntheticEntry p;
                p.layer = twoLayers && i >= 6 ? 1 : 0;
                // The grace note moves from its own place at 1536 to 2048, where entry 4 starts,
                // and leaves 1536 empty.
                p.pos = grace ? 4 * 512 : i * 512;
                p.duration = grace ? 256 : 512;
                p.actual = grace ? 0 : 512;
                p.grace = grace;
                p.graceIndex = grace ? 0 : -1;
                p.count = 1 + int(Next(seed) % 3);
                // The choice is made per entry, so a chord has records on all its notes or on
                // none. Either branch draws one number.
                p.perf = staff == 1 ? Next(seed) % 2 == 0 : Next(seed) % 8 == 0;
                if (p.perf) {
                    for (int n = 0; n < p.count; ++n) {
                        // Remainders 0..199 become -100..99; the offsets below run from -200 to
                        // 199.
                        p.notes[n].velocity = int16_t(int(Next(seed) % 200) - 100);
                        p.notes[n].start = int16_t(int(Next(seed) % 400) - 200);
                        p.notes[n].end = int16_t(int(Next(seed) % 400) - 200);
                        p.notes[n].record = true;
                    }
                }
                cell.push_back(p);
            }
        }
    }
    return plain;
}

void BuildSyntheticDocument(tvxhost::Document& d, SyntheticScore& plain) {
    for (int s = 0; s < plain.staves; ++s) {
        d.AddStaff();
    }
    d.SetMeasureCount(plain.measures);
    for (int staff = 1; staff <= plain.staves; ++staff) {
        for (int m = 1; m <= plain.measures; ++m) {
            for (SyntheticEntry& p : plain.Cell(staff, m)) {
                tvxhost::NewEntry e;
                e.pos = p.pos;
                e.duration = p.duration;
                e.actual = p.actual;
                e.grace = p.grace;
                e.notes.assign(size_t(p.count), tvxhost::NewNote{});
                // The number is stored through the reference into the plain score, and the
                // performance calls below need it.
                p.entnum = d.AddEntry(int16_t(staff), m, p.layer, e);
                if (p.perf) {
                    for (int n = 0; n < p.count; ++n) {
                        tvxhost::PerfValues v;
                        v.velocity = p.notes[n].velocity;
                        v.startTime = p.notes[n].start;
                        v.endTime = p.notes[n].end;
                        // Note IDs count from 1, array indexes from 0.
                        d.SetPerformance(p.entnum, int16_t(n + 1), v);
                    }
                }
            }
        }
    }
    d.SelectAll();
}

} // namespace tvxtest
