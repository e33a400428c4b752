/*
 * Drives a tool's window as a user would: controls are found by the number in their "tag"
 * property, and input goes in as mouse and key events. An action first passes through Usable,
 * which checks that the control exists, has the right kind and is enabled. It then sends the
 * events, lets the event queue settle and, except for a plain button press, reads the control back
 * to confirm the effect. Failures come back as false or null with a message, while the plain
 * readers answer with an empty value or -1.
 */
#include "hostdriver/toolwindow.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTextEdit>
#include <QtTest/QTest>

#include <algorithm>

namespace tvxdriver {

namespace {

// Searches all descendants but not root itself, and returns the first match when several share a
// number.
QWidget* FindTagged(const QWidget* root, int id) {
    if (root == nullptr) {
        return nullptr;
    }
    for (QWidget* child : root->findChildren<QWidget*>()) {
        const QVariant tag = child->property("tag");
        // A widget without the property gives an invalid variant that converts to 0, so without
        // the validity test it would pass for control 0.
        if (tag.isValid() && tag.toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

// An empty list of ids is held by any visible window.
bool HoldsEvery(const QWidget* window, const std::vector<int>& ids) {
    return window->isVisible() && std::all_of(ids.begin(), ids.end(),
                                              [window](int id) { return FindTagged(window, id) != nullptr; });
}

void SetError(std::string* error, const std::string& message) {
    // Callers may pass null when they do not want the message.
    if (error != nullptr) {
        *error = message;
    }
}

std::string Named(int id) {
    return "control " + std::to_string(id);
}

bool IsList(QWidget* widget) {
    return qobject_cast<QAbstractItemView*>(widget) != nullptr;
}
bool IsCheckBox(QWidget* widget) {
    return qobject_cast<QCheckBox*>(widget) != nullptr;
}
bool IsButton(QWidget* widget) {
    // A check box is a QAbstractButton too, so PressButton accepts one and clicks it.
    return qobject_cast<QAbstractButton*>(widget) != nullptr;
}
bool IsField(QWidget* widget) {
    return qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<QTextEdit*>(widget) != nullptr;
}

// Types text key by key. QTest spells keys for printable ASCII only (anything else would trip its
// key table), so other characters arrive as key events that carry their text, as an input method
// delivers them.
void TypeText(QWidget* field, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.unicode() >= 0x20 && unit.unicode() < 0x7F) {
            QTest::keyClick(field, char(unit.unicode()));
        } else if (unit == QLatin1Char('\n')) {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            // A surrogate pair goes out as one event, since half of it is no character. For "a"
            // followed by U+1F600, the pair starts at i = 1, mid takes two units, i becomes 2 and
            // the loop goes on at 3. An unpaired high surrogate at the end is sent alone.
            const qsizetype length = unit.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
            i += length - 1;
        }
    }
}

bool RowSelected(const QAbstractItemView* view, int row) {
    const QItemSelectionModel* selection = view->selectionModel();
    // One selected cell is enough, so this holds for views that select whole rows and for those
    // that select single cells.
    return selection != nullptr && selection->rowIntersectsSelection(row, view->rootIndex());
}

} // namespace

void SettleEvents() {
    // Handling one event can post others, so several passes run; each ends early when nothing is
    // waiting and is otherwise limited to 20 milliseconds.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

QString ListLineText(const QString& text) {
    QString line = text;
    // The pair is replaced before the single characters, so "a\r\nb" becomes "a b" with one space
    // rather than two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar breakChar : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)}) {
        line.replace(breakChar, QLatin1Char(' '));
    }
    return line;
}

QWidget* ToolWindow::FindOpen(const std::vector<int>& ids) {
    // The application's list includes hidden windows, which HoldsEvery rejects; if several windows
    // match, the first in Qt's order is returned.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (HoldsEvery(top, ids)) {
            return top;
        }
    }
    return nullptr;
}

int ToolWindow::CountOpen(const std::vector<int>& ids) {
    const QWidgetList tops = QApplication::topLevelWidgets();
    return int(
        std::count_if(tops.begin(), tops.end(), [&ids](QWidget* top) { return HoldsEvery(top, ids); }));
}

bool ToolWindow::Attach(const std::vector<int>& ids) {
    // A window the tool has just asked for may still be waiting on events, so these run before the
    // search.
    SettleEvents();
    // A failed search stores null, so the object does not stay attached to an earlier window.
    window_ = FindOpen(ids);
    return !window_.isNull();
}

bool ToolWindow::IsOpen() const {
    // A hidden window still exists and its controls can still be found, but it does not count as
    // open.
    return !window_.isNull() && window_->isVisible();
}

QWidget* ToolWindow::Control(int id) const {
    // The search runs anew on each call, so controls the tool has replaced are found; without a
    // window the answer is null.
    return FindTagged(window_.data(), id);
}

QPushButton* ToolWindow::Button(int id) const {
    return ControlAs<QPushButton>(id);
}
QCheckBox* ToolWindow::CheckBox(int id) const {
    return ControlAs<QCheckBox>(id);
}
QLineEdit* ToolWindow::LineEdit(int id) const {
    return ControlAs<QLineEdit>(id);
}
QTableView* ToolWindow::TableView(int id) const {
    return ControlAs<QTableView>(id);
}

// The checks go from the window down to the enabled state, so the message names the first cause.
// isKind has to accept just the types the caller then casts to, or the cast would give null with
// no message set.
QWidget* ToolWindow::Usable(int id, const char* kind, bool (*isKind)(QWidget*), std::string* error) const {
    if (window_.isNull()) {
        SetError(error, "the window is gone");
        return nullptr;
    }
    QWidget* control = Control(id);
    if (control == nullptr) {
        SetError(error, "the window has no " + Named(id));
        return nullptr;
    }
    if (!isKind(control)) {
        SetError(error, Named(id) + " is a " + control->metaObject()->className() + ", not " + kind);
        return nullptr;
    }
    if (!control->isEnabled()) {
        SetError(error, Named(id) + " is disabled");
        return nullptr;
    }
    return control;
}

QAbstractItemView* ToolWindow::List(int id, std::string* error) const {
    auto* view = qobject_cast<QAbstractItemView*>(Usable(id, "a list", IsList, error));
    // A null view has already had its message set by Usable; this adds the case of a list without
    // a model.
    if (view != nullptr && view->model() == nullptr) {
        SetError(error, "list " + std::to_string(id) + " has no lines");
        return nullptr;
    }
    return view;
}

std::vector<std::string> ToolWindow::ListLines(int id) const {
    std::vector<std::string> lines;
    auto* view = ControlAs<QAbstractItemView>(id);
    if (view == nullptr || view->model() == nullptr) {
        return lines;
    }
    const QAbstractItemModel* model = view->model();
    // The last column is taken as the line's text, the same one ClickListLine aims at; with two
    // columns that is column 1.
    const int column = model->columnCount(view->rootIndex()) - 1;
    const int rows = model->rowCount(view->rootIndex());
    for (int row = 0; row < rows; ++row) {
        const QString text = model->data(model->index(row, column, view->rootIndex())).toString();
        lines.push_back(ListLineText(text).toStdString());
    }
    return lines;
}

int ToolWindow::SelectedListLine(int id) const {
    auto* view = ControlAs<QAbstractItemView>(id);
    if (view == nullptr || view->model() == nullptr || view->selectionModel() == nullptr) {
        return -1;
    }
    // The selection lists one index per selected cell in no promised order, so the lowest row is
    // searched for: cells in rows 4, 2 and 2 give 2. With nothing selected, -1 remains.
    int lowest = -1;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        if (index.parent() == view->rootIndex() && (lowest < 0 || index.row() < lowest)) {
            lowest = index.row();
        }
    }
    return lowest;
}

bool ToolWindow::ClickListLine(int id, int line, std::string* error) {
    QAbstractItemView* view = List(id, error);
    if (view == nullptr) {
        return false;
    }
    const QAbstractItemModel* model = view->model();
    const int rows = model->rowCount(view->rootIndex());
    // Lines count from 0, so a list of three accepts 0 to 2 and an empty list accepts none.
    if (line < 0 || line >= rows) {
        SetError(error, "list " + std::to_string(id) + " has no line " + std::to_string(line) + " (it has " +
                            std::to_string(rows) + ")");
        return false;
    }
    const QModelIndex index =
        model->index(line, model->columnCount(view->rootIndex()) - 1, view->rootIndex());
    // visualRect answers in viewport coordinates, so a line out of view has to be scrolled in
    // first or the click would miss it. Settling in between lets the view finish its layout.
    view->scrollTo(index);
    SettleEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    SettleEvents();
    // Success is judged by the selection afterwards, so a view that ignores the click, or toggles
    // the line off, gives false.
    if (!RowSelected(view, line)) {
        SetError(error, "clicking line " + std::to_string(line) + " of list " + std::to_string(id) +
                            " did not select it");
        return false;
    }
    return true;
}

bool ToolWindow::ToggleCheckBox(int id, std::string* error) {
    auto* box = qobject_cast<QCheckBox*>(Usable(id, "a check box", IsCheckBox, error));
    if (box == nullptr) {
        return false;
    }
    const bool before = box->isChecked();
    QStyleOptionButton option;
    option.initFrom(box);
    // The style says where the mark is drawn. The widget can be wider than its mark and label, and
    // a click on the empty part would not toggle it, so the centre of the mark is used.
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
    SettleEvents();
    // A tool may refuse the change or set the box back while handling it; comparing after the
    // events have settled catches both.
    if (box->isChecked() == before) {
        SetError(error, "clicking check box " + std::to_string(id) + " did not change it");
        return false;
    }
    return true;
}

bool ToolWindow::SetChecked(int id, bool on, std::string* error) {
    auto* box = qobject_cast<QCheckBox*>(Usable(id, "a check box", IsCheckBox, error));
    if (box == nullptr) {
        return false;
    }
    // The click is sent when the state differs and skipped otherwise. A disabled box fails above
    // even if it already has the wanted state.
    return box->isChecked() == on || ToggleCheckBox(id, error);
}

QString ToolWindow::FieldText(int id) const {
    QWidget* control = Control(id);
    // The three field types share no base class with a text getter, so each is tried in turn. A
    // control of another kind gives the same empty string as an empty field.
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        return line->text();
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        return plain->toPlainText();
    }
    if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        return rich->toPlainText();
    }
    return QString();
}

bool ToolWindow::TypeInto(int id, const QString& text, std::string* error) {
    QWidget* field = Usable(id, "a field", IsField, error);
    if (field == nullptr) {
        return false;
    }
    // A text edit takes the mouse in its viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(field);
    // The click gives the field the focus, as a user would, before any key is sent.
    QTest::mouseClick(area != nullptr ? area->viewport() : field, Qt::LeftButton);
    // Selecting everything and deleting it makes the typed text replace the old content; in an
    // empty field both keys change nothing.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    TypeText(field, text);
    SettleEvents();
    const QString now = FieldText(id);
    // The field may filter or shorten what is typed: "12a" in a field that takes digits alone
    // leaves "12" and fails here. A line break typed into a single-line field fails too, since
    // Return inserts nothing there.
    if (now != text) {
        SetError(error, "typing \"" + text.toStdString() + "\" into field " + std::to_string(id) +
                            " gave \"" + now.toStdString() + "\"");
        return false;
    }
    return true;
}

bool ToolWindow::PressButton(int id, std::string* error) {
    auto* button = qobject_cast<QAbstractButton*>(Usable(id, "a button", IsButton, error));
    if (button == nullptr) {
        return false;
    }
    // If the click opens a modal box, this call returns after that box closes, so something run by
    // its event loop, such as an AlertAnswerer's timer, has to answer it meanwhile.
    QTest::mouseClick(button, Qt::LeftButton);
    SettleEvents();
    // What a button does is its own affair, so true means that it was clicked and the events were
    // run; callers check the effect themselves.
    return true;
}

} // namespace tvxdriver
