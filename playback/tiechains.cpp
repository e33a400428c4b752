#include "playback/tiechains.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <tuple>

namespace tvxplayback {

std::vector<size_t> TieChainHeads(const std::vector<TieNote>& notes) {
    std::vector<size_t> heads(notes.size());
    std::iota(heads.begin(), heads.end(), size_t(0));
    std::vector<size_t> order;
    order.reserve(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        if (!notes[i].grace) {
            order.push_back(i);
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(notes[a].group, notes[a].key, notes[a].start) <
               std::tie(notes[b].group, notes[b].key, notes[b].start);
    });
    // Whether a note continues a chain begun before it.
    std::vector<bool> joined(notes.size(), false);
    for (size_t run = 0; run < order.size();) {
        size_t runEnd = run;
        while (runEnd < order.size() && notes[order[runEnd]].group == notes[order[run]].group &&
               notes[order[runEnd]].key == notes[order[run]].key) {
            ++runEnd;
        }
        for (size_t k = run; k < runEnd; ++k) {
            const size_t n = order[k];
            const TieNote& note = notes[n];
            if (!note.tieStart) {
                continue;
            }
            size_t next = notes.size();
            int best = 3;
            for (size_t c = k + 1; c < runEnd && notes[order[c]].start <= note.end + kTieTolerance; ++c) {
                const TieNote& other = notes[order[c]];
                if (joined[order[c]] || other.start < note.end - kTieTolerance || other.start <= note.start) {
                    continue;
                }
                const bool ownLayer = other.layer == note.layer;
                const int rank = other.tieStop ? 0 : ownLayer ? 1 : 2;
                if (rank < best) {
                    best = rank;
                    next = order[c];
                }
            }
            if (next < notes.size()) {
                heads[next] = heads[n];
                joined[next] = true;
            }
        }
        run = runEnd;
    }
    return heads;
}

} // namespace tvxplayback
