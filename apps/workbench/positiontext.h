// Places and regions of a score in its user's terms: the file's measure numbers and beats of the
// time signature in force, counted from 1, a pickup's from its end ("m. 12a beat 2.5", "m. 0 beat
// 4").
#pragma once

#include "apps/workbench/scoremodel.h"
#include "kit/fxtypes.h"

#include <string>

namespace workbench {

/// "m. 12a beat 2.5".
std::string PositionText(const ScoreModel& model, const ScorePosition& position);

/// The host's selection as the status bar shows it: the slots with their staves' names, and the
/// music from the first position included to the end ("up to m. 5 beat 3", or "through m. 4"
/// when it runs to a bar line). "No selection" for none.
std::string SelectionText(const ScoreModel& model, const EREGION& region);

} // namespace workbench
