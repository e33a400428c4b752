// A tool's window as a user meets it on screen: a visible top-level window found by the control
// IDs the tool gives its controls (the widget property "tag"), its controls looked up by ID as
// their kinds, and what a user does with them: click a list line, toggle a check box, type into
// a field, press a button, read the list's lines. The input is synthesised as a user's (QTest
// mouse and key events on the widgets), so the tool sees the signals it sees on a desktop; each
// action then lets the events it queued run. Nothing here needs the offscreen platform.
//
// Ownership: the window is the tool's. A ToolWindow holds a guarded pointer, so a window that goes
// away leaves it answering null and false. Main thread only; needs a QApplication.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QAbstractItemView;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tvxdriver {

/// Lets queued work (timers, deferred layouts, posted events) run as it would between two actions
/// of a user.
void SettleEvents();

/// A list line as a user reads it: each line break inside it (CR LF, CR, LF, the Unicode line
/// and paragraph separators) shown as one space.
QString ListLineText(const QString& text);

class ToolWindow {
public:
    ToolWindow() = default;
    explicit ToolWindow(QWidget* window) : window_(window) {}

    /// The first visible top-level window that holds a control for every ID; null when none.
    static QWidget* FindOpen(const std::vector<int>& ids);
    /// How many visible top-level windows hold a control for every ID.
    static int CountOpen(const std::vector<int>& ids);

    /// Lets pending events run, then holds the window FindOpen finds. False when there is none.
    bool Attach(const std::vector<int>& ids);

    /// The window; null when none is held or it went away.
    QWidget* Window() const { return window_.data(); }
    /// Whether the window is held and shown.
    bool IsOpen() const;

    /// The control with that ID, of any kind; null when the window has none.
    QWidget* Control(int id) const;
    /// The control with that ID when it is a T; null when missing or of another kind.
    template <class T> T* ControlAs(int id) const { return qobject_cast<T*>(Control(id)); }
    QPushButton* Button(int id) const;
    QCheckBox* CheckBox(int id) const;
    QLineEdit* LineEdit(int id) const;
    QTableView* TableView(int id) const;

    // The actions answer false with *error (when given) naming the control and what is wrong:
    // missing, of another kind, disabled, or the action did not take.

    /// The list's lines, top to bottom, from its last column (a check column comes first), as
    /// ListLineText shows them. Empty when the control is no list.
    std::vector<std::string> ListLines(int id) const;
    /// The lowest selected line; -1 when none is or the control is no list.
    int SelectedListLine(int id) const;
    /// Scrolls to the line (0-based) and clicks it; true when it then is selected.
    bool ClickListLine(int id, int line, std::string* error);

    /// Clicks the check box on its indicator; true when its state changed.
    bool ToggleCheckBox(int id, std::string* error);
    /// Toggles the check box when it is not already on (off); true when it then is.
    bool SetChecked(int id, bool on, std::string* error);

    /// The text a field (line edit or plain or rich text edit) shows; empty for other controls.
    QString FieldText(int id) const;
    /// Clicks into the field, selects all and types text over it; true when the field then shows
    /// exactly text.
    bool TypeInto(int id, const QString& text, std::string* error);

    /// Clicks the button.
    bool PressButton(int id, std::string* error);

private:
    QAbstractItemView* List(int id, std::string* error) const;
    QWidget* Usable(int id, const char* kind, bool (*isKind)(QWidget*), std::string* error) const;

    QPointer<QWidget> window_;
};

} // namespace tvxdriver
