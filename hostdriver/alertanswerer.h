// Answers message boxes on the user's behalf, by rule. While an AlertAnswerer lives it watches for
// the active modal QMessageBox (the tool shows its alerts in their own modal loops, which run the
// answerer's timer too), records what the box shows and presses the button its rule picks. A box
// for which the rule picks nothing, or a label the box lacks, is closed without an answer and
// recorded all the same, so a box nobody expected fails its caller instead of hanging it.
//
// A host program whose user answers the boxes makes no answerer. Ownership: the answerer owns its
// rule and its records; the boxes are the tool's. Main thread only; needs a QApplication.
#pragma once

#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvxdriver {

/// One message box as it was on screen.
struct SeenAlert {
    std::string title;
    std::string text;
    std::string detail;               ///< the informative text under it; "" without one
    std::vector<std::string> buttons; ///< labels left to right, mnemonic marks removed ("&Yes" is "Yes")
    std::string answer;               ///< the label pressed; empty when the box was closed unanswered
};

/// Picks the label of the button to press for a box (answer not yet set); nullopt for none. Called
/// once per box, in the order the boxes come up; it may keep state (alertrules.h).
using AlertRule = std::function<std::optional<std::string>(const SeenAlert&)>;

class AlertAnswerer {
public:
    /// onSeen, when given, hears of each box with its answer just before the button is pressed.
    explicit AlertAnswerer(AlertRule rule, std::function<void(const SeenAlert&)> onSeen = {});
    ~AlertAnswerer();
    AlertAnswerer(const AlertAnswerer&) = delete;
    AlertAnswerer& operator=(const AlertAnswerer&) = delete;

    /// Every box seen so far, in order.
    const std::vector<SeenAlert>& Seen() const { return seen_; }

private:
    void Poll();

    AlertRule rule_;
    std::function<void(const SeenAlert&)> onSeen_;
    QTimer timer_;
    std::vector<SeenAlert> seen_;
    bool answering_ = false;
};

} // namespace tvxdriver
