// Which notes sound as one: the tie chains of a run of notes, by one rule for playback
// (playback/performance.h) and for the import's written-out score (align/scoretimeline.h), so that
// what the import matches is what playback sounds.
//
// Within a group (a track, a staff) and a key:
// - A note tied on is continued by a later note that starts where it ends (within kTieTolerance)
//   and that no other tie continues: of those starting there, the first marked tied from, else
//   the first of its own layer, else the first. So a note struck in one voice where another
//   voice's note is held is not taken for the held one, and two voices holding one key each go
//   on.
// - A note marked tied from that no tie reaches sounds by itself (a tie from far back, or one
//   written in a voice that has other notes between, is played again).
// - Grace notes are never tied.
//
// Pure function; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvxplayback {

/// How far a tied note may start from the end of the note tied into it (tuplets round).
constexpr int64_t kTieTolerance = 16;

struct TieNote {
    uint32_t group = 0; ///< notes tie only within one group
    int key = 60;
    int16_t layer = 0;
    int64_t start = 0; ///< nominal, in ticks
    int64_t end = 0;
    bool tieStart = false;
    bool tieStop = false;
    bool grace = false;
};

/// Per note (the order given): the index of the first note of its chain, itself when it starts
/// one or sounds alone. A chain's first note starts no later than the others.
std::vector<size_t> TieChainHeads(const std::vector<TieNote>& notes);

} // namespace tvxplayback
