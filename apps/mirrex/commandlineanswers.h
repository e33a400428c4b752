// Answers the tool's message boxes as the user of the command line asked: questions (boxes with Yes
// and No) get Yes or No, every other box its OK (or only) button. Without --staves every staff is a
// target, the source too, so the question whether the source may stay in the selection is answered
// Yes on the user's behalf. Each box is printed to standard error as "alert: TITLE: MESSAGE" (and a
// question's "answer: LABEL") as it is answered, and kept for the report.
//
// While a CommandLineAnswers lives it answers every modal message box (tvxdriver::AlertAnswerer).
// Main thread only; needs a QApplication.
#pragma once

#include "hostdriver/alertanswerer.h"

#include <string>
#include <vector>

namespace mirrex {

struct AnsweredAlert {
    std::string title;
    std::string message;
    bool question = false; ///< the box offered Yes and No
    std::string answer;    ///< the label of the button pressed
};

/// The title of the tool's question whether the source staff may be a target too.
inline constexpr char kSourceInSelectionTitle[] = "Source Staff in Selection";

class CommandLineAnswers {
public:
    /// sourceInSelectionYes: answer the source question Yes whatever answerYes says. prefix goes
    /// before each printed line ("score.musicxml: " when several files run).
    CommandLineAnswers(bool answerYes, bool sourceInSelectionYes, std::string prefix = {});

    std::vector<AnsweredAlert> Alerts() const;
    /// Whether a box refused the action: an alert that was not a question, or a question answered No.
    bool Refused() const;

private:
    tvxdriver::AlertAnswerer answerer_;
};

} // namespace mirrex
