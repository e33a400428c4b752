// How a host program answers the tool's boxes for a user who said so on its command line: its
// questions (boxes with Yes and No) Yes or No, every other box its OK (or only) button; and, when
// every staff is a target, the source too, the question whether the source may stay in the
// selection Yes whatever the other questions get (the user asked for every staff).
#pragma once

#include "hostdriver/alertanswerer.h"

namespace tvxhostapp {

/// The title of the tool's question whether the source staff may be a target too.
inline constexpr char kSourceInSelectionTitle[] = "Source Staff in Selection";

/// Whether the box is the tool's question whether the source may stay in the selection.
bool IsSourceInSelectionQuestion(const tvxdriver::SeenAlert& alert);

/// The rule: questions answered Yes when answerYes, else No; the source question Yes when
/// sourceInSelectionYes; other boxes as tvxdriver::YesToQuestions answers them.
tvxdriver::AlertRule ToolAnswers(bool answerYes, bool sourceInSelectionYes);

} // namespace tvxhostapp
