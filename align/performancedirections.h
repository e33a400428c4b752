// The player's tempo and pedal from an imported take, as directions the score's file can carry
// (tvxhost::AddedDirection, written by the host's save), for the chosen pass.
//
// The tempo: the beats of each measure the take plays on the pass (a pickup's counted from its
// end, the measure's start besides) where a note of the score starts, any staff's (the file can
// carry a tempo only where something starts). From the first such beat at or before the pass's
// first matched note to the last at or before its last, each gets the tempo that brings the next
// one to the time the player reached it (the time map's seconds, laid out measure by measure, so
// a pass cut by a repeat plays as the player played each stretch), where keeping the tempo in
// force would put that next beat more than 1 % of its length off; a beat without a note is part
// of the one before. So the tempo changes where the player's does by more than 1 %, and the error
// of a tempo held never adds up beyond 1 % of one beat. Where the pass leaves the measures it
// plays, a TempoEnd gives the file's tempo back.
//
// The pedal: the sustain pedal's changes (controller 64 of any track and channel; down while any
// holds it down at 64 or more), a change undone within 20 ms left out, each at the place of the
// pass where the time map puts it; where the pass leaves its measures, a pedal held is lifted, and
// where it enters them again a pedal held is pressed. Marked under the last staff of the part of
// the chosen staff with the most matched notes.
//
// Pure functions; main thread (they read the document's notation).
#pragma once

#include "align/performanceimport.h"
#include "align/takeplaces.h"

#include <vector>

namespace tvxalign {

/// The tempo directions of the pass, in score order.
std::vector<tvxhost::AddedDirection> TempoDirections(const tvxhost::Document& document,
                                                     const std::vector<tvxhost::NoteRow>& rows,
                                                     const PerformanceImport& import,
                                                     const TakePlaces& places, int pass);

/// The pedal directions of the pass, in score order.
std::vector<tvxhost::AddedDirection> PedalDirections(const tvxhost::Document& document,
                                                     const std::vector<tvxhost::NoteRow>& rows,
                                                     const PerformanceImport& import,
                                                     const TakePlaces& places,
                                                     const tvxplayback::MidiTake& take, int pass);

/// The document's added directions with these put in: those of the same group (tempo, or pedal)
/// from the first of them to the last are replaced, the rest kept.
std::vector<tvxhost::AddedDirection> WithDirections(std::vector<tvxhost::AddedDirection> held,
                                                    const std::vector<tvxhost::AddedDirection>& added);

} // namespace tvxalign
