// The rules an AlertAnswerer answers by, as a user of a host program asks for them.
#pragma once

#include "hostdriver/alertanswerer.h"

#include <string>
#include <vector>

namespace tvxdriver {

/// Whether the box asks a question: it offers both Yes and No.
bool IsQuestion(const SeenAlert& alert);

/// Yes to questions; any other box its OK button, else its only button, else nothing (the box is
/// closed unanswered).
AlertRule YesToQuestions();
/// No to questions; any other box as YesToQuestions answers it.
AlertRule NoToQuestions();

/// Nothing for any box: each is closed unanswered and recorded, for a host program whose steps
/// have no user to answer.
AlertRule NoAnswer();

/// The first box seen gets the first label, the second the second, and so on; a box beyond the
/// list gets none. Keeps its place in the list, so it serves one answerer.
AlertRule LabelsInTurn(std::vector<std::string> labels);

} // namespace tvxdriver
