// Answers the tool's message boxes as the user of the command line asked: questions (boxes with Yes
// and No) get Yes or No, every other box its OK (or first) button. Each box is printed to standard
// error as "alert: TITLE: MESSAGE" when it is answered and kept for the report.
//
// While an AlertAnswerer lives it polls for the active modal message box, so it answers boxes
// shown inside the tool's own modal loops. Main thread only; needs a QApplication.
#pragma once

#include <QTimer>

#include <string>
#include <vector>

namespace mirrex {

struct AnsweredAlert {
    std::string title;
    std::string message;
    bool question = false; ///< the box offered Yes and No
    std::string answer;    ///< the label of the button pressed
};

class AlertAnswerer {
public:
    explicit AlertAnswerer(bool answerYes);
    ~AlertAnswerer();
    AlertAnswerer(const AlertAnswerer&) = delete;
    AlertAnswerer& operator=(const AlertAnswerer&) = delete;

    const std::vector<AnsweredAlert>& Alerts() const { return alerts_; }
    /// Whether a box refused the action: an alert that was not a question, or a question answered No.
    bool Refused() const;

private:
    void Poll();

    bool answerYes_;
    QTimer timer_;
    std::vector<AnsweredAlert> alerts_;
};

} // namespace mirrex
