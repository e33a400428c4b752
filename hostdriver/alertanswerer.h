// Answers message boxes on the user's behalf, by rule, as they come up. While an AlertAnswerer
// lives it watches the application's events: when a QMessageBox is shown modal (the tool shows its
// alerts in their own modal loops), the answer is posted to that box's loop, which then records what
// the box shows and presses the button the rule picks (or the key asked for). A box for which the
// rule picks nothing, or a label the box lacks, is closed without an answer and recorded all the
// same, so a box nobody expected fails its caller instead of hanging it. Nothing polls: a box is
// answered in the first turn of its own event loop.
//
// A host program whose user answers the boxes makes no answerer. Ownership: the answerer owns its
// rule and its records; the boxes are the tool's. Main thread only; needs a QApplication.
#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMessageBox;

namespace tvxdriver {

/// One message box as it was on screen.
struct SeenAlert {
    std::string title;
    std::string text;
    std::string detail;               ///< the informative text under it; "" without one
    std::vector<std::string> buttons; ///< labels left to right, mnemonic marks removed ("&Yes" is "Yes")
    std::string defaultButton;        ///< the label of the default button; "" without one
    Qt::TextFormat format = Qt::AutoText;
    bool applicationModal = false;
    std::string answer; ///< the label pressed; empty when the box was closed unanswered
};

/// Picks the label of the button to press for a box (answer not yet set); nullopt for none. Called
/// once per box, in the order the boxes come up; it may keep state (alertrules.h).
using AlertRule = std::function<std::optional<std::string>(const SeenAlert&)>;

class AlertAnswerer : public QObject {
public:
    /// onSeen, when given, hears of each box with its answer just before the button is pressed,
    /// while the box is on screen.
    explicit AlertAnswerer(AlertRule rule, std::function<void(const SeenAlert&)> onSeen = {});
    /// Presses key on each box instead of a button (Return, Escape), as a user at the keyboard;
    /// the answer is the label of the button the box then reports clicked.
    explicit AlertAnswerer(Qt::Key key, std::function<void(const SeenAlert&)> onSeen = {});
    ~AlertAnswerer() override;
    AlertAnswerer(const AlertAnswerer&) = delete;
    AlertAnswerer& operator=(const AlertAnswerer&) = delete;

    /// Every box seen so far, in order.
    const std::vector<SeenAlert>& Seen() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Post(QMessageBox* box);
    void Answer(QMessageBox* box);

    AlertRule rule_;
    Qt::Key key_ = Qt::Key_unknown;
    std::function<void(const SeenAlert&)> onSeen_;
    std::vector<SeenAlert> seen_;
};

} // namespace tvxdriver
