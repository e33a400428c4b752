#include "tolvexframework/qt/fcwindowcontrollerqt.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/qt/fcdatalistmodel.h"
#include "tolvexframework/qt/fcplatformwindowcontroller.h"
#include "tolvexframework/qt/fctreemodel.h"
#include "tolvexframework/qt/qtlink.h"
#include "tolvexframework/ui/fccontrol.h"
#include "tolvexframework/ui/fcctrldatalist.h"
#include "tolvexframework/ui/fcctrltree.h"
#include "tolvexframework/ui/fcctrlupdown.h"
#include "tolvexframework/ui/fcuserwindow.h"

namespace {

/// The longest text GetDlgItemText gives in 8-bit mode, in bytes without the terminator.
constexpr int kMaxEightBitTextBytes = 4999;
/// Width of the check column.
constexpr int kCheckColumnWidth = 26;
/// The smallest row height of a table.
constexpr int kMinimumRowHeight = 16;

/// The platform form of a framework string; the empty text for null.
QString ToQString(FCString* text) {
    if (!text) {
        return QString();
    }
    // The result is a copy, so it stays valid when the framework string changes or goes away.
    return *static_cast<const QString*>(text->GetQString());
}

/// The line height text of that font takes: its line spacing (ascent, descent and leading).
double DefaultHeightForFont(const QFont& font) {
    return QFontMetricsF(font).lineSpacing();
}

/// The table's row height for a font: its line height + 3, at least 16; truncated.
int RowHeightForFont(const QFont& font) {
    // A line height of 14.4 gives 17.4 and so 17; a line height of 10 gives 13, which the minimum
    // lifts to 16.
    const double height = DefaultHeightForFont(font) + 3.0;
    return height > kMinimumRowHeight ? static_cast<int>(height) : kMinimumRowHeight;
}

/// The content font of a table at that point size (the table's own size for 0 or less).
QFont ContentFont(const QWidget* view, int fontSize) {
    // Works on a copy: the view keeps its own font whatever size is asked for.
    QFont font = view->font();
    if (fontSize > 0) {
        font.setPointSize(fontSize);
    }
    return font;
}

/// The non-lossy ASCII form of text, cut after the last whole character that fits in maxBytes.
void SetEightBitText(const QString& text, int maxBytes, FCString* result) {
    // bytes counts the cost of the escaped output, keep the UTF-16 units of the input that pay for
    // it; the two drift apart as soon as a character needs an escape.
    int bytes = 0;
    qsizetype keep = 0;
    while (keep < text.size()) {
        const char16_t unit = text[keep].unicode();
        const bool pair = QChar::isHighSurrogate(unit) && keep + 1 < text.size() &&
                          QChar::isLowSurrogate(text[keep + 1].unicode());
        // A backslash is counted as two bytes, a unit from 128 up as six, a surrogate pair as
        // twelve. The pair is charged and kept as one, so the cut never falls between its halves.
        // With 4990 of 4999 bytes used, a euro sign still fits (4996), while a pair would reach
        // 5002 and ends the text before it.
        const int cost = unit == u'\\' ? 2 : (unit < 128 ? 1 : (pair ? 12 : 6));
        if (bytes + cost > maxBytes) {
            break;
        }
        bytes += cost;
        keep += pair ? 2 : 1;
    }
    const QString prefix = text.left(keep);
    _qtlink_SetNonLossyASCII(&prefix, result);
}

/// The text or title a widget shows; false when it shows none the bridge reads.
bool TextOf(QWidget* widget, QString* text) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        *text = button->text();
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        *text = box->title();
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        *text = edit->text();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        *text = plain->toPlainText();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        *text = label->text();
    } else if (auto* popup = qobject_cast<QComboBox*>(widget)) {
        *text = popup->currentText();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        *text = spin->text();
    } else {
        // The text is left as the caller passed it. GetDlgItemText ignores this answer and relies
        // on that: its string starts out empty.
        return false;
    }
    return true;
}

/// Where a point of the content area lies in the coordinates of the widget's parent.
QPoint ContentToParent(QWidget* content, QWidget* widget, QPoint point) {
    // A control inside a group box is placed relative to the box, not to the content area. With
    // the box at (20, 30), the content point (50, 70) becomes (30, 40) for the control. A control
    // directly on the content area needs no conversion.
    QWidget* parent = widget->parentWidget();
    if (!parent || parent == content) {
        return point;
    }
    return parent->mapFrom(content, point);
}

/// Raises the window; the offscreen platform, which has no stacking, is not asked.
void BringToFront(QWidget* window) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window->raise();
    }
}

// repaint() paints before it returns; update() only queues a paint, and Qt merges several of them
// into one.
void Redraw(QWidget* widget, bool now) {
    if (now) {
        widget->repaint();
    } else {
        widget->update();
    }
}

} // namespace

// Makes no window yet: the number is only kept for LoadWindow, which ShowModeless or ExecuteModal
// calls later.
_FCWindowController_qt::_FCWindowController_qt(FCUserWindow* owner, int resourceNumber)
    : _resourceNumber(resourceNumber), _owner(owner) {}

_FCWindowController_qt::~_FCWindowController_qt() {
    _destroying = true;
    DestroyWindow();
    // Windows closed earlier wait for the event loop to delete them; a plug-in whose window goes
    // (its terminate) may be unloaded before the loop runs again.
    _FCPlatformWindowController::DeleteReleasedOf(this);
    _owner = nullptr;
}

// ---- Loading, showing and closing ----------------------------------------------------------------

bool _FCWindowController_qt::LoadWindow(bool modal) {
    // Each load makes a fresh controller. It learns its owner before it loads anything, so that
    // what happens during loading can already be reported to this object.
    _FCPlatformWindowController* controller = _FCCreatePlatformWindowController();
    controller->doAssignOwner(this);
    // Set before loading: the owner's InitWindow, called during loading, works on the window.
    _platformController = controller;
    if (!controller->LoadWindow(_resourceNumber, modal)) {
        // Cleared before the delete, so that a call arriving while the controller is being
        // destroyed finds no window instead of a dying one.
        _platformController = nullptr;
        delete controller;
        return false;
    }
    // InitWindow may have closed the window again.
    return _platformController != nullptr;
}

// The member is cleared before Release() runs, so a nested call finds null and returns. Outside
// the destructor nothing is deleted here, because the call may come from inside the controller: an
// InitWindow that closes its window gets here while controller->LoadWindow is still running, and a
// delete would pull the object from under it.
void _FCWindowController_qt::ReleasePlatformController() {
    _FCPlatformWindowController* controller = _platformController;
    _platformController = nullptr;
    if (!controller) {
        return;
    }
    controller->Release();
    if (_destroying) {
        delete controller;
    }
}

// A window that is already loaded stays as it is; it is not even raised. ActivateWindow does that.
void _FCWindowController_qt::ShowModeless() {
    if (_platformController) {
        return;
    }
    _modalDialog = false;
    // Set before loading, so that a close asked for by InitWindow is treated as the closing of an
    // open window.
    _open = true;
    if (!LoadWindow(false)) {
        return;
    }
    // Needs no null test: LoadWindow answers true only while the controller is still in place.
    QWidget* window = _platformController->Window();
    window->show();
    BringToFront(window);
    window->activateWindow();
}

// Blocks in a nested event loop until the window closes. True means that the loop ended with code
// 1; false also covers a window that was already loaded and one that failed to load or was closed
// during loading. The parent is only tested for null here: with one, the window keeps the position
// it was loaded with.
bool _FCWindowController_qt::ExecuteModal(FCUserWindow* parent) {
    if (_platformController) {
        return false;
    }
    _modalDialog = true;
    _open = true;
    // Raised before loading, so that a close at any moment from here on clears it and can be
    // noticed below.
    _modalLoopRunning = true;
    if (!LoadWindow(true)) {
        _modalLoopRunning = false;
        return false;
    }
    QWidget* window = _platformController->Window();
    if (!parent) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Centres the whole frame, since move() places the frame's corner and not the client
            // area's. In a free area of 1920 by 1040 at the origin the centre is (959, 519), so a
            // frame of 400 by 300 goes to (759, 369).
            const QRect area = screen->availableGeometry();
            const QSize frame =
                window->size() + QSize(_platformController->FrameLeft() + _platformController->FrameRight(),
                                       _platformController->FrameTop() + _platformController->FrameBottom());
            window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
        }
    }
    QEventLoop loop;
    // Published before show(), so that both closing paths can reach the loop as soon as the window
    // can be closed.
    _modalLoop = &loop;
    window->show();
    BringToFront(window);
    window->activateWindow();
    // A close during show() or activateWindow() has already cleared the flag and called exit() on
    // a loop that was not running. exec() would forget that and wait for a close that never comes,
    // so it is skipped and the result counts as 1.
    const int result = _modalLoopRunning ? loop.exec(QEventLoop::DialogExec) : 1;
    // The loop lives on this stack frame; a pointer left behind would dangle for the next
    // DestroyWindow.
    _modalLoop = nullptr;
    _modalLoopRunning = false;
    // A window whose closing did not drop it (an owner that kept it) goes with the loop.
    if (_platformController) {
        // The timers are children of the controller, so the list has to be emptied before the
        // controller can take them with it.
        KillAllTimers();
        ReleasePlatformController();
    }
    // Both closing paths exit with 1. Another code, such as the 0 of an application that quits,
    // gives false. The result says that the window closed, not which button closed it.
    return result == 1;
}

// Hiding is not closing: the controller, the timers and _open stay, and a later call with true
// brings the same window back. Unlike ActivateWindow, showing does not ask for the keyboard focus.
void _FCWindowController_qt::ShowWindow(bool show) {
    if (!_platformController) {
        return;
    }
    QWidget* window = _platformController->Window();
    if (show) {
        window->show();
        BringToFront(window);
    } else {
        window->hide();
    }
}

void _FCWindowController_qt::ActivateWindow() {
    if (!_platformController) {
        return;
    }
    QWidget* window = _platformController->Window();
    BringToFront(window);
    window->activateWindow();
}

bool _FCWindowController_qt::IsWindowVisible() {
    return _platformController && _platformController->Window()->isVisible();
}

// Takes the same road as a close by the user. _open stays set, unlike in DestroyWindow, so
// Notify_WindowClose passes the closing on to the owner's CloseWindow.
void _FCWindowController_qt::CloseWindow() {
    if (_platformController) {
        _platformController->Window()->close();
    }
}

// Ends the window without asking the owner. A second call finds no controller and returns, so the
// owner may call it from its own CloseWindow even if the destructor calls it again later.
void _FCWindowController_qt::DestroyWindow() {
    if (!_platformController) {
        return;
    }
    // The old value is saved because the flag has to be down before close() runs, yet it decides
    // whether close() is needed at all. When Notify_WindowClose led here the flag is already down,
    // and the window is not closed a second time.
    const bool wasOpen = _open;
    _open = false;
    // Stopped first, so that no tick reaches the owner for a window that is going away.
    KillAllTimers();
    QWidget* window = _platformController->Window();
    if (wasOpen && window) {
        // The closing's notification finds open false: no second CloseWindow(); in a modal loop
        // it ends the loop.
        window->close();
    }
    ReleasePlatformController();
    if (_modalLoopRunning) {
        // A window that was hidden already reports no closing; the loop ends all the same.
        _modalLoopRunning = false;
        // Null while ExecuteModal is still loading the window. Clearing the flag is enough then,
        // because LoadWindow finds the controller gone and no loop is started.
        if (_modalLoop) {
            _modalLoop->exit(1);
        }
    }
}

void _FCWindowController_qt::RepaintWindow() {
    if (_platformController) {
        _platformController->ContentView()->update();
    }
}

void _FCWindowController_qt::SetWindowCaption(FCString* caption) {
    if (_platformController) {
        _platformController->Window()->setWindowTitle(ToQString(caption));
    }
}

void _FCWindowController_qt::SetWindowAlpha(int percent) {
    if (!_platformController) {
        return;
    }
    // 50 gives 0.5; 150 is held at 1 and -10 at 0.
    const float opacity = std::clamp(static_cast<float>(percent) / 100.0f, 0.0f, 1.0f);
    _platformController->Window()->setWindowOpacity(opacity);
}

// ---- Window geometry ---------------------------------------------------------------------------

void _FCWindowController_qt::GetWindowFrameRect(Rect* rect) {
    // The rectangle is reset before the window is looked for, so a caller without a window gets an
    // empty one instead of old values.
    if (!rect) {
        return;
    }
    *rect = Rect();
    if (!_platformController) {
        return;
    }
    const QWidget* window = _platformController->Window();
    // pos() is the frame's corner; the frame is the client size plus the decoration.
    const QPoint corner = window->pos();
    // With sides and bottom of 8 and a top of 30, a client area of 400 by 300 at (100, 50) has a
    // frame of 416 by 338, which gives right 516 and bottom 388.
    const int width = window->width() + _platformController->FrameLeft() + _platformController->FrameRight();
    const int height =
        window->height() + _platformController->FrameTop() + _platformController->FrameBottom();
    // The fields take 16-bit values, so the coordinates have to lie between -32768 and 32767.
    rect->left = static_cast<int16_t>(corner.x());
    rect->top = static_cast<int16_t>(corner.y());
    rect->right = static_cast<int16_t>(corner.x() + width);
    rect->bottom = static_cast<int16_t>(corner.y() + height);
}

void _FCWindowController_qt::SetWindowFrameRect(Rect* rect) {
    if (!rect || !_platformController) {
        return;
    }
    QWidget* window = _platformController->Window();
    // The reverse of GetWindowFrameRect: its rectangle from 100 to 516 with sides of 8 gives back
    // a client width of 400.
    const int width =
        rect->right - rect->left - _platformController->FrameLeft() - _platformController->FrameRight();
    const int height =
        rect->bottom - rect->top - _platformController->FrameTop() - _platformController->FrameBottom();
    // The definition's size is the minimum for the user; a frame set below it (a shaded window)
    // lowers the minimum while it lasts.
    const QSize definition = _platformController->DefinitionMinimumSize();
    // Has to come before resize(), which never goes below the minimum. With a definition of 400 by
    // 300, a client height of 20 lowers the minimum height to 20; a later height of 500 puts it
    // back to 300.
    window->setMinimumSize(std::max(0, std::min(width, definition.width())),
                           std::max(0, std::min(height, definition.height())));
    window->move(rect->left, rect->top);
    // A frame no larger than its decoration would leave nothing for the client area, so at least
    // one pixel remains each way.
    window->resize(std::max(width, 1), std::max(height, 1));
}

bool _FCWindowController_qt::GetScreenAreaOfFrame(const Rect& frame, Rect* area) const {
    if (area == nullptr) {
        return false;
    }
    const QRect wanted(frame.left, frame.top, std::max(frame.right - frame.left, 0),
                       std::max(frame.bottom - frame.top, 0));
    const QPoint centre(frame.left + (frame.right - frame.left) / 2,
                        frame.top + (frame.bottom - frame.top) / 2);
    const QScreen* best = nullptr;
    long long bestShared = -1;
    long long bestDistance = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect available = screen->availableGeometry();
        const QRect overlap = available.intersected(wanted);
        const long long shared = overlap.isEmpty() ? 0 : 1LL * overlap.width() * overlap.height();
        const long long dx = std::max({available.left() - centre.x(), centre.x() - available.right(), 0});
        const long long dy = std::max({available.top() - centre.y(), centre.y() - available.bottom(), 0});
        const long long distance = dx * dx + dy * dy;
        if (shared > bestShared || (shared == bestShared && shared == 0 && distance < bestDistance)) {
            best = screen;
            bestShared = shared;
            bestDistance = distance;
        }
    }
    if (best == nullptr) {
        return false;
    }
    const QRect available = best->availableGeometry();
    const auto edge = [](int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); };
    area->left = edge(available.left());
    area->top = edge(available.top());
    area->right = edge(available.left() + available.width());
    area->bottom = edge(available.top() + available.height());
    return true;
}

void _FCWindowController_qt::GetWindowContentRect(Rect* rect) {
    if (!rect) {
        return;
    }
    *rect = Rect();
    if (!_platformController) {
        return;
    }
    QWidget* window = _platformController->Window();
    QWidget* content = _platformController->ContentView();
    // geometry() of a top-level window is its place on the screen. When the content area is the
    // window itself, rect() is taken instead, which starts at (0, 0).
    const QRect frame = content == window ? content->rect() : content->geometry();
    rect->top = static_cast<int16_t>(frame.y());
    rect->left = static_cast<int16_t>(frame.x());
    rect->bottom = static_cast<int16_t>(frame.y() + frame.height());
    rect->right = static_cast<int16_t>(frame.x() + frame.width());
}

int _FCWindowController_qt::GetWindowTitleHeight() {
    if (!_platformController) {
        return 0;
    }
    // A frame top of 0 says nothing about a title bar, so the style's own measure stands in for
    // it.
    const int top = _platformController->FrameTop();
    if (top > 0) {
        return top;
    }
    QWidget* window = _platformController->Window();
    return window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

void _FCWindowController_qt::SetMaximumResizeWidth(int width) {
    if (!_platformController) {
        return;
    }
    QWidget* window = _platformController->Window();
    // The limit is given for the whole frame, while Qt limits the client area: 500 with sides of 8
    // becomes 484.
    const int client = width - _platformController->FrameLeft() - _platformController->FrameRight();
    // The maximum never drops below the current minimum: a result of 484 with a minimum width of
    // 600 is stored as 600. QWIDGETSIZE_MAX is Qt's value for no limit.
    window->setMaximumWidth(std::clamp(client, window->minimumWidth(), QWIDGETSIZE_MAX));
}

void _FCWindowController_qt::SetMaximumResizeHeight(int height) {
    if (!_platformController) {
        return;
    }
    QWidget* window = _platformController->Window();
    // Same rule as for the width, with the top and bottom of the frame taken off.
    const int client = height - _platformController->FrameTop() - _platformController->FrameBottom();
    window->setMaximumHeight(std::clamp(client, window->minimumHeight(), QWIDGETSIZE_MAX));
}

// ---- Timers --------------------------------------------------------------------------------------

bool _FCWindowController_qt::TimeridExists(int number) const {
    return std::any_of(_timers.begin(), _timers.end(),
                       [number](const Timer& t) { return t.number == number; });
}

// A number in use keeps its running timer and its old period; to change the period, call KillTimer
// first. Without a window no timer is made, so timers can be created from InitWindow on, but not
// before.
void _FCWindowController_qt::CreateTimer(int number, int periodMilliseconds) {
    if (TimeridExists(number)) {
        qWarning("Timer already exists!");
        return;
    }
    if (!_platformController) {
        return;
    }
    // The controller is the timer's parent, so the timer cannot outlive the window it belongs to.
    auto* timer = new QTimer(_platformController);
    timer->setInterval(periodMilliseconds);
    // With the controller as the context object, Qt drops the connection when the controller goes,
    // and the captured this is not called after that.
    QObject::connect(timer, &QTimer::timeout, _platformController,
                     [this, number]() { Notify_Timer(number); });
    timer->start();
    _timers.push_back(Timer{number, timer});
}

void _FCWindowController_qt::KillTimer(int number) {
    for (auto it = _timers.begin(); it != _timers.end();) {
        if (it->number == number) {
            // A tick may be what asked for the stop: the timer goes once it has returned.
            it->timer->stop();
            it->timer->deleteLater();
            // The entry goes at once although the QTimer lives on until the event loop deletes it,
            // so a tick may stop its own number and create it again straight away.
            it = _timers.erase(it);
        } else {
            ++it;
        }
    }
}

void _FCWindowController_qt::KillAllTimers() {
    for (const Timer& t : _timers) {
        // Deletion is put off as in KillTimer, since the owner may destroy the window from within
        // a tick.
        t.timer->stop();
        t.timer->deleteLater();
    }
    _timers.clear();
}

void _FCWindowController_qt::NotYetImplementedError(const char* operation) {
    qWarning("ERROR: '%s' is not yet Qt-supported!", operation ? operation : "");
}

void* _FCWindowController_qt::_GetQtID(int tag) {
    // The widget still belongs to the window, so the pointer is good only while the window stays
    // loaded.
    return _platformController ? _platformController->findControlByTag(tag) : nullptr;
}

// ---- Entry points --------------------------------------------------------------------------------

void _FCWindowController_qt::Notify_InitWindow() {
    // The entry points test the owner because the constructor accepts a null one and the
    // destructor clears it.
    if (_owner) {
        _owner->InitWindow();
    }
}

void _FCWindowController_qt::Notify_OkButtonPressed() {
    if (_owner) {
        _owner->OkButtonPressed();
    }
}

void _FCWindowController_qt::Notify_CancelButtonPressed() {
    if (_owner) {
        _owner->CancelButtonPressed();
    }
}

void _FCWindowController_qt::Notify_ButtonPressed(int tag) {
    if (!_owner) {
        return;
    }
    // The control's command kind chooses the owner's method. A tag without a control counts as
    // COMMAND_NONE and ends in HandleCommand with a null control, so the owner's handler has to
    // expect that.
    FCControl* control = _owner->FindControl(tag);
    switch (control ? control->GetCommandKind() : FCControl::COMMAND_NONE) {
    case FCControl::COMMAND_OK:
        _owner->OkButtonPressed();
        break;
    case FCControl::COMMAND_CANCEL:
        _owner->CancelButtonPressed();
        break;
    case FCControl::COMMAND_CLOSE:
        _owner->CloseButtonPressed();
        break;
    default:
        _owner->HandleCommand(control);
        break;
    }
}

void _FCWindowController_qt::Notify_HandleCommand(int tag) {
    if (_owner) {
        _owner->HandleCommand(_owner->FindControl(tag));
    }
}

void _FCWindowController_qt::Notify_DataListHandleCommand(int tag, int row) {
    if (!_owner) {
        return;
    }
    FCControl* control = _owner->FindControl(tag);
    // The list hears of the change before the owner does, so the owner's HandleCommand runs with
    // the list's own handler already finished. A negative row stands for a selection that has
    // gone. A control that is no data list gets the HandleCommand only.
    if (auto* list = dynamic_cast<FCCtrlDataList*>(control)) {
        if (row < 0) {
            list->HandleUnselect();
        } else {
            list->HandleSelectChange(row);
        }
    }
    _owner->HandleCommand(control);
}

void _FCWindowController_qt::Notify_DataListHandleDoubleClick(int tag, int) {
    if (!_owner) {
        return;
    }
    // The row is not passed on; the list's handler takes no argument.
    if (auto* list = dynamic_cast<FCCtrlDataList*>(_owner->FindControl(tag))) {
        list->HandleDoubleClick();
    }
}

void _FCWindowController_qt::Notify_StepperPressed(void* stepper, int tag) {
    if (!_owner || !stepper) {
        return;
    }
    auto* upDown = dynamic_cast<FCCtrlUpDown*>(_owner->FindControl(tag));
    if (!upDown) {
        return;
    }
    // The cast from the untyped pointer is unchecked, so the caller has to hand over a QSpinBox.
    const int value = static_cast<QSpinBox*>(stepper)->value();
    // The step is measured against the value the control held before, so it has to be taken ahead
    // of SetValue. From 5 to 6 the owner gets 1, from 5 to 3 it gets -2.
    const int delta = value - upDown->GetValue();
    upDown->SetValue(value);
    _owner->HandleUpDownPressed(upDown, delta);
}

void _FCWindowController_qt::Notify_Timer(int number) {
    if (_owner) {
        // The owner's handler takes a short, so timer numbers have to fit in 16 bits to come back
        // unchanged.
        _owner->HandleTimer(static_cast<short>(number));
    }
}

void _FCWindowController_qt::Notify_WindowActivated(bool activated) {
    if (_owner) {
        _owner->HandleActivate(activated);
    }
}

void _FCWindowController_qt::Notify_WindowResized(int newWidth, int newHeight, int, int) {
    if (_owner) {
        _owner->_HandleResizeChange(newWidth, newHeight);
    }
}

// Runs when the window reports its closing, whoever asked for it. _open drops before the owner is
// told, so an owner that answers with DestroyWindow does not trigger another close() or a second
// report.
void _FCWindowController_qt::Notify_WindowClose() {
    if (_open) {
        _open = false;
        if (_owner) {
            _owner->CloseWindow();
        }
    }
    // If the owner has already called DestroyWindow, the flag is down and the loop has its exit
    // code. Otherwise exit() only marks the loop as finished; ExecuteModal goes on after this
    // method has returned.
    if (_modalLoopRunning) {
        _modalLoopRunning = false;
        if (_modalLoop) {
            _modalLoop->exit(1);
        }
    }
}

// ---- Single controls: state, text and focus ----------------------------------------------------

namespace {

// Null without a window and also for a control of another kind, because qobject_cast checks the
// type. That is why a call meant for a slider has no effect on a table with the same tag.
template <class T> T* Find(_FCPlatformWindowController* controller, int tag) {
    return controller ? qobject_cast<T*>(controller->findControlByTag(tag)) : nullptr;
}

} // namespace

void _FCWindowController_qt::SetDlgItemVisible(int tag, bool visible) {
    // Tables and scrolling text edits are their own scroll areas.
    if (QWidget* widget = Find<QWidget>(_platformController, tag)) {
        widget->setVisible(visible);
    }
}

bool _FCWindowController_qt::GetDlgItemVisible(int tag) {
    QWidget* widget = Find<QWidget>(_platformController, tag);
    // isHidden() reads the control's own state. A control that was not hidden itself still counts
    // as visible while its window is hidden; isVisible() would say no.
    return widget && !widget->isHidden();
}

void _FCWindowController_qt::SetDlgItemKeyboardFocus(int tag) {
    if (QWidget* widget = Find<QWidget>(_platformController, tag)) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

void _FCWindowController_qt::SetDlgItemEnable(int tag, bool enable) {
    // The style greys a disabled text field's text itself.
    if (QWidget* widget = Find<QWidget>(_platformController, tag)) {
        widget->setEnabled(enable);
    }
}

bool _FCWindowController_qt::GetDlgItemEnable(int tag) {
    QWidget* widget = Find<QWidget>(_platformController, tag);
    // Qt sets this attribute on the children of a disabled parent too, so a control can answer
    // false without having been disabled itself.
    return widget && !widget->testAttribute(Qt::WA_Disabled);
}

void _FCWindowController_qt::SetDlgItemCheck(int tag, int check) {
    auto* button = Find<QAbstractButton>(_platformController, tag);
    // Values other than 0 and 1 are ignored, and the button keeps its state.
    if (!button || (check != 0 && check != 1)) {
        return;
    }
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        box->setCheckState(check ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // An exclusive radio button refuses to be turned off by itself; the bridge may.
    const bool exclusive = button->autoExclusive();
    // Exclusiveness is lifted only for turning a button off, which can leave a whole group without
    // a choice. Turning one on keeps it, so that Qt switches the other buttons off.
    if (!check && exclusive) {
        button->setAutoExclusive(false);
    }
    button->setChecked(check == 1);
    button->setAutoExclusive(exclusive);
}

int _FCWindowController_qt::GetDlgItemCheck(int tag) {
    auto* button = Find<QAbstractButton>(_platformController, tag);
    if (!button) {
        return 0;
    }
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        // A half-checked box answers 0 here, whereas isChecked() would call it checked.
        return box->checkState() == Qt::Checked ? 1 : 0;
    }
    return button->isChecked() ? 1 : 0;
}

void _FCWindowController_qt::SetDlgItemText(int tag, FCString* text) {
    QWidget* widget = Find<QWidget>(_platformController, tag);
    if (!widget) {
        return;
    }
    // Pop-ups and steppers are missing below although TextOf can read them: a text does not change
    // them. Their text follows from SelectPopupItem and SetStepperValue.
    const QString value = ToQString(text);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(value);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        // Only the user's typing reports a change.
        const QSignalBlocker quiet(plain);
        plain->setPlainText(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
    }
}

void _FCWindowController_qt::SetDlgItemTextAndResize(int tag, FCString* text) {
    // A scrolling text edit sizes its document to the text itself.
    SetDlgItemText(tag, text);
}

bool _FCWindowController_qt::GetDlgItemText(int tag, FCString* text) {
    if (!text) {
        return false;
    }
    QWidget* widget = Find<QWidget>(_platformController, tag);
    if (!widget) {
        return false;
    }
    // A control that shows no readable text still gives true, with the string set to empty. False
    // means that the control or the string is missing.
    QString value;
    TextOf(widget, &value);
    if (FCString::_IsUnicodeMode()) {
        text->SetQString(&value);
    } else {
        SetEightBitText(value, kMaxEightBitTextBytes, text);
    }
    return true;
}

void _FCWindowController_qt::SetEditFocus(int tag) {
    QWidget* widget = Find<QWidget>(_platformController, tag);
    // qobject_cast accepts null, so an unknown tag fails both tests and needs no check of its own.
    // Controls other than text edits do not take the focus here; SetDlgItemKeyboardFocus accepts
    // any widget.
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

void _FCWindowController_qt::EditScrollToBottom(int) {}

void _FCWindowController_qt::ClearShortcutKey(int tag) {
    auto* button = Find<QAbstractButton>(_platformController, tag);
    if (!button) {
        return;
    }
    button->setShortcut(QKeySequence());
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        // The default button answers the Return key, which is a shortcut too. Auto-default has to
        // go as well, or the button could become the default again in a dialog when it gets the
        // focus.
        push->setDefault(false);
        push->setAutoDefault(false);
    }
    // Extra key combinations live in QShortcut children of the button. findChildren() returns a
    // list of its own, so deleting the children does not disturb the loop.
    for (QShortcut* shortcut : button->findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete shortcut;
    }
}

// ---- Single controls: geometry -------------------------------------------------------------------

bool _FCWindowController_qt::GetDlgItemRect(int tag, Rect* rect) {
    QWidget* widget = Find<QWidget>(_platformController, tag);
    if (!widget || !rect) {
        return false;
    }
    QWidget* content = _platformController->ContentView();
    // The corner is given in content coordinates however deeply the control is nested. A button of
    // 80 by 24 at (30, 40) in a box at (20, 30) gives left 50, top 70, right 130, bottom 94.
    // SetDlgItemPos takes the same coordinates back.
    const QPoint corner = widget == content ? QPoint(0, 0) : widget->mapTo(content, QPoint(0, 0));
    rect->left = static_cast<int16_t>(corner.x());
    rect->top = static_cast<int16_t>(corner.y());
    rect->right = static_cast<int16_t>(corner.x() + widget->width());
    rect->bottom = static_cast<int16_t>(corner.y() + widget->height());
    return true;
}

void _FCWindowController_qt::SetDlgItemPos(int tag, int left, int top, bool redrawNow) {
    QWidget* widget = Find<QWidget>(_platformController, tag);
    // The content area is the origin of these coordinates, so it cannot be moved within them.
    if (!widget || widget == _platformController->ContentView()) {
        return;
    }
    widget->move(ContentToParent(_platformController->ContentView(), widget, QPoint(left, top)));
    Redraw(widget, redrawNow);
}

void _FCWindowController_qt::SetDlgItemSize(int tag, int width, int height, bool redrawNow) {
    QWidget* widget = Find<QWidget>(_platformController, tag);
    // Negative sizes count as 0, and the widget's own minimum and maximum sizes still apply.
    if (!widget) {
        return;
    }
    // Qt keeps a widget's top-left corner when it is resized.
    widget->resize(std::max(width, 0), std::max(height, 0));
    Redraw(widget, redrawNow);
}

void _FCWindowController_qt::SetDlgItemWidth(int tag, int width) {
    if (QWidget* widget = Find<QWidget>(_platformController, tag)) {
        // The height is passed on unchanged because resize() sets both; SetDlgItemHeight does the
        // same the other way round.
        widget->resize(std::max(width, 0), widget->height());
        widget->repaint();
    }
}

void _FCWindowController_qt::SetDlgItemHeight(int tag, int height) {
    if (QWidget* widget = Find<QWidget>(_platformController, tag)) {
        widget->resize(widget->width(), std::max(height, 0));
        widget->repaint();
    }
}

// ---- Steppers, sliders, pop-ups, segmented controls ----------------------------------------------

void _FCWindowController_qt::SetStepperMinMax(int tag, int minimum, int maximum) {
    if (auto* stepper = Find<QSpinBox>(_platformController, tag)) {
        // Only the user's clicks report a change.
        const QSignalBlocker quiet(stepper);
        // Qt moves a value outside the new range to the nearest bound: 12 becomes 10 for a range
        // of 0 to 10. With a maximum below the minimum, the minimum is the only value left.
        stepper->setRange(minimum, maximum);
    }
}

int _FCWindowController_qt::GetStepperMin(int tag) {
    auto* stepper = Find<QSpinBox>(_platformController, tag);
    return stepper ? stepper->minimum() : 0;
}

int _FCWindowController_qt::GetStepperMax(int tag) {
    auto* stepper = Find<QSpinBox>(_platformController, tag);
    return stepper ? stepper->maximum() : 0;
}

void _FCWindowController_qt::SetStepperValue(int tag, int value) {
    if (auto* stepper = Find<QSpinBox>(_platformController, tag)) {
        // A step by the user ends in the control's SetValue. If that leads back here, the blocked
        // signals keep the new value from being reported as another step.
        const QSignalBlocker quiet(stepper);
        // The value is held within the current range, so the range has to be set first: 50 set
        // while the range ends at 10 stays 10.
        stepper->setValue(value);
    }
}

void _FCWindowController_qt::SetSliderMin(int tag, int minimum) {
    if (auto* slider = Find<QSlider>(_platformController, tag)) {
        // Qt keeps the range in order by moving the other end: a minimum above the maximum raises
        // the maximum, and a maximum below the minimum lowers the minimum in SetSliderMax.
        slider->setMinimum(minimum);
        // One tick per whole value: maximum - minimum + 1 marks.
        slider->setTickInterval(1);
    }
}

void _FCWindowController_qt::SetSliderMax(int tag, int maximum) {
    if (auto* slider = Find<QSlider>(_platformController, tag)) {
        slider->setMaximum(maximum);
        slider->setTickInterval(1);
    }
}

void _FCWindowController_qt::SetSliderThumbValue(int tag, int value) {
    if (auto* slider = Find<QSlider>(_platformController, tag)) {
        // Signals are not blocked as they are for steppers, so a value that really changes is
        // announced to whatever is connected to the slider.
        slider->setValue(value);
    }
}

int _FCWindowController_qt::GetSliderThumbValue(int tag) {
    auto* slider = Find<QSlider>(_platformController, tag);
    // -1 stands for a missing slider, but a slider whose range includes -1 can give it as a real
    // value.
    return slider ? slider->value() : -1;
}

void _FCWindowController_qt::ClearAllPopupItems(int tag) {
    if (auto* popup = Find<QComboBox>(_platformController, tag)) {
        popup->clear();
    }
}

int _FCWindowController_qt::GetPopupItemCount(int tag) {
    auto* popup = Find<QComboBox>(_platformController, tag);
    return popup ? popup->count() : 0;
}

void _FCWindowController_qt::AppendPopupItem(int tag, FCString* text) {
    // Items with the same text stay apart.
    if (auto* popup = Find<QComboBox>(_platformController, tag)) {
        popup->addItem(ToQString(text));
    }
}

void _FCWindowController_qt::DeletePopupItem(int tag, int index) {
    if (auto* popup = Find<QComboBox>(_platformController, tag)) {
        // The items after it move up by one, so when deleting several, start from the highest
        // index. Qt ignores an index outside the list.
        popup->removeItem(index);
    }
}

void _FCWindowController_qt::SelectPopupItem(int tag, int index) {
    // Without the range test, an index outside the list would clear the selection; now the old
    // choice stays.
    if (auto* popup = Find<QComboBox>(_platformController, tag);
        popup && index >= 0 && index < popup->count()) {
        popup->setCurrentIndex(index);
    }
}

int _FCWindowController_qt::GetSelectedPopupItem(int tag) {
    auto* popup = Find<QComboBox>(_platformController, tag);
    // -1 covers both a missing pop-up and one with nothing selected.
    return popup ? popup->currentIndex() : -1;
}

void _FCWindowController_qt::SwitcherAddPage(int tag, FCString* text) {
    auto* tabs = Find<QTabBar>(_platformController, tag);
    if (!tabs) {
        return;
    }
    // Qt makes the first tab of an empty bar the current one; that should not look like a choice
    // by the user.
    const QSignalBlocker quiet(tabs);
    // A single tab without a title is taken for a blank one and gets the name of the first page.
    // Starting from it, adding A and then B gives two tabs, not three. A first page with an empty
    // title is therefore overwritten by the next one.
    if (tabs->count() == 1 && tabs->tabText(0).isEmpty()) {
        tabs->setTabText(0, ToQString(text));
    } else {
        tabs->addTab(ToQString(text));
    }
}

int _FCWindowController_qt::SwitcherGetPageCount(int tag) {
    auto* tabs = Find<QTabBar>(_platformController, tag);
    return tabs ? tabs->count() : -1;
}

int _FCWindowController_qt::SwitcherGetSelectedPage(int tag) {
    auto* tabs = Find<QTabBar>(_platformController, tag);
    return tabs ? tabs->currentIndex() : -1;
}

void _FCWindowController_qt::SwitcherSetSelectedPage(int tag, int page) {
    if (auto* tabs = Find<QTabBar>(_platformController, tag)) {
        const QSignalBlocker quiet(tabs);
        // Qt ignores a page number outside the bar, so the current page stays.
        tabs->setCurrentIndex(page);
    }
}

// ---- Tables --------------------------------------------------------------------------------------

void _FCWindowController_qt::TableViewAssureConnected(FCCtrlDataList* list) {
    if (!list || !_platformController) {
        return;
    }
    auto* table = Find<QTableView>(_platformController, list->GetControlID());
    // The table may be null here, and it is used only after the test of the model. The table
    // methods below lean on the same rule: TableModel has to answer null for a null table.
    _FCDataListModel* model = _platformController->TableModel(table);
    if (!model || table->property("DataList").isValid()) {
        return;
    }
    // The property marks the table as connected, so later calls return above and the first list
    // stays attached. It is set before AttachList, so a nested call made while attaching does
    // nothing.
    table->setProperty("DataList", QVariant::fromValue(static_cast<void*>(list)));
    model->AttachList(list);
}

bool _FCWindowController_qt::TableViewAddColumn(int tag, FCString* title, int width, int fontSize) {
    auto* table = Find<QTableView>(_platformController, tag);
    _FCDataListModel* model = _platformController ? _platformController->TableModel(table) : nullptr;
    // The answer is true here as well, so it does not tell whether a column was added.
    if (!model) {
        return true;
    }
    // The next text column takes the number after the highest one so far, so a text column added
    // after the check column never repeats a number (and shows another string).
    int number = 1;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString identifier = model->ColumnIdentifier(column);
        // Identifiers are "col" and a number; the check column's "check" does not match and is
        // passed over. With col1, check and col2 in place, the number goes from 1 to 2 and then to
        // 3, and the new column is col3.
        if (identifier.startsWith(QLatin1String("col"))) {
            FCString digits;
            digits.SetCString(identifier.mid(3).toUtf8().constData());
            number = std::max(number, digits.GetInteger() + 1);
        }
    }
    const QFont font = ContentFont(table, fontSize);
    const int index = model->AppendColumn(QStringLiteral("col%1").arg(number), ToQString(title), font, false);
    table->horizontalHeader()->resizeSection(index, std::max(width, 0));
    // The row height belongs to the whole table, so the font of the column added last decides it
    // for all rows.
    const int rowHeight = RowHeightForFont(font);
    QHeaderView* rows = table->verticalHeader();
    // Only ever lowered: a style's larger minimum would otherwise stand in the way of low rows.
    // The fixed mode below keeps the user from dragging row heights.
    rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), rowHeight));
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(rowHeight);
    return true;
}

void _FCWindowController_qt::TableViewUseLeftCheckboxColumn(int tag) {
    auto* table = Find<QTableView>(_platformController, tag);
    _FCDataListModel* model = _platformController ? _platformController->TableModel(table) : nullptr;
    if (!model || TableViewHasCheckboxes(tag)) {
        return;
    }
    // The identifier is what TableViewHasCheckboxes looks for, and it must not begin with "col",
    // or TableViewAddColumn would try to read a number from it.
    const int index = model->AppendColumn(QStringLiteral("check"), QString(), table->font(), true);
    QHeaderView* header = table->horizontalHeader();
    // The minimum applies to the whole header, so the user can then narrow the text columns to
    // this width as well.
    header->setMinimumSectionSize(std::min(header->minimumSectionSize(), kCheckColumnWidth));
    header->resizeSection(index, kCheckColumnWidth);
    header->setSectionResizeMode(index, QHeaderView::Fixed);
}

bool _FCWindowController_qt::TableViewHasCheckboxes(int tag) {
    auto* table = Find<QTableView>(_platformController, tag);
    _FCDataListModel* model = _platformController ? _platformController->TableModel(table) : nullptr;
    // Only the first column is looked at, so the methods that leave out the check column count on
    // finding it in front.
    return model && model->ColumnIdentifier(0) == QLatin1String("check");
}

int _FCWindowController_qt::TableViewGetColumnCount(int tag, bool withCheckColumn) {
    auto* table = Find<QTableView>(_platformController, tag);
    _FCDataListModel* model = _platformController ? _platformController->TableModel(table) : nullptr;
    if (!model) {
        return -1;
    }
    const int columns = model->columnCount();
    // A check column and two text columns count as 3 with it and as 2 without it.
    if (!withCheckColumn && columns > 0 && TableViewHasCheckboxes(tag)) {
        return columns - 1;
    }
    return columns;
}

int _FCWindowController_qt::TableViewGetColumnWidth(int tag, int column) {
    auto* table = Find<QTableView>(_platformController, tag);
    _FCDataListModel* model = _platformController ? _platformController->TableModel(table) : nullptr;
    if (!model) {
        return -1;
    }
    // The caller counts text columns only, so a check column shifts the number by one. With a
    // check column and two text columns, column 1 is section 2, and column 2 would be section 3,
    // which does not exist and gives 0. -1 is kept for a missing table.
    const int index = column + (TableViewHasCheckboxes(tag) ? 1 : 0);
    if (column < 0 || index >= model->columnCount()) {
        return 0;
    }
    return table->horizontalHeader()->sectionSize(index);
}

void _FCWindowController_qt::TableViewSetColumnTitle(int tag, int column, FCString* title) {
    auto* table = Find<QTableView>(_platformController, tag);
    if (_FCDataListModel* model = _platformController ? _platformController->TableModel(table) : nullptr) {
        // The column number goes to the model as it came; the shift for a check column made in
        // TableViewGetColumnWidth is not made here.
        model->SetColumnTitle(column, ToQString(title));
    }
}

void _FCWindowController_qt::TableViewDeleteAllColumns(int tag) {
    auto* table = Find<QTableView>(_platformController, tag);
    if (_FCDataListModel* model = _platformController ? _platformController->TableModel(table) : nullptr) {
        // The condition does the work: each call takes one column away, and the first false ends
        // the loop.
        while (model->RemoveLastColumn()) {
        }
    }
}

void _FCWindowController_qt::TableViewSetNoHeader(int tag) {
    if (auto* table = Find<QTableView>(_platformController, tag)) {
        table->horizontalHeader()->hide();
    }
}

void _FCWindowController_qt::TableViewExpandLastColumn(int tag) {
    if (auto* table = Find<QTableView>(_platformController, tag)) {
        table->horizontalHeader()->setStretchLastSection(true);
    }
}

void _FCWindowController_qt::TableViewRedraw(int tag) {
    auto* table = Find<QTableView>(_platformController, tag);
    _FCDataListModel* model = _platformController ? _platformController->TableModel(table) : nullptr;
    if (!model) {
        return;
    }
    // A single-selection view would select a neighbour of a selected row that goes; a reload
    // only drops the selection of rows that are gone.
    const QAbstractItemView::SelectionMode mode = table->selectionMode();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    model->Reload();
    // Puts back the mode the table had before; left without selection, the user could no longer
    // pick a row.
    table->setSelectionMode(mode);
}

void _FCWindowController_qt::TableViewScrollToTop(int tag) {
    if (auto* table = Find<QTableView>(_platformController, tag)) {
        table->scrollToTop();
    }
}

int _FCWindowController_qt::TableViewGetSelectedLine(int tag) {
    auto* table = Find<QTableView>(_platformController, tag);
    if (!table || !table->selectionModel()) {
        return -1;
    }
    // A selected row gives one index for each of its cells, all with the same row number, so the
    // first is enough.
    const QModelIndexList selected = table->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void _FCWindowController_qt::TableViewSelectLine(int tag, int row, bool scroll) {
    auto* table = Find<QTableView>(_platformController, tag);
    if (!table || !table->model() || !table->selectionModel()) {
        return;
    }
    const QModelIndex index = table->model()->index(row, 0);
    // A row that the model has no index for leaves the selection as it is; TableViewClearSelection
    // is the way to empty it.
    if (!index.isValid()) {
        return;
    }
    // Replaces the old selection and extends the new one over all cells of the row. The current
    // index moves along, so the arrow keys continue from this row.
    table->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (scroll) {
        table->scrollTo(index);
    }
}

void _FCWindowController_qt::TableViewClearSelection(int tag) {
    if (auto* table = Find<QTableView>(_platformController, tag)) {
        table->clearSelection();
    }
}

void _FCWindowController_qt::TableViewUpdateCheckbox(int tag, int row) {
    auto* table = Find<QTableView>(_platformController, tag);
    if (_FCDataListModel* model = _platformController ? _platformController->TableModel(table) : nullptr) {
        // Refreshes a single cell, where TableViewRedraw makes the model reload as a whole.
        model->ReloadCheckCell(row);
    }
}

// ---- Outlines ------------------------------------------------------------------------------------

void _FCWindowController_qt::OutlineViewAssureConnected(FCCtrlTree* tree) {
    if (!tree || !_platformController) {
        return;
    }
    auto* outline = Find<QTreeView>(_platformController, tree->GetControlID());
    if (_FCTreeModel* model = _platformController->TreeModel(outline)) {
        // Unlike TableViewAssureConnected, there is no test for an earlier connection: each call
        // records the tree and attaches it again.
        outline->setProperty("Tree", QVariant::fromValue(static_cast<void*>(tree)));
        model->AttachTree(tree);
    }
}

void _FCWindowController_qt::OutlineViewSetupColumn(int tag, int fontSize) {
    auto* outline = Find<QTreeView>(_platformController, tag);
    _FCTreeModel* model = _platformController ? _platformController->TreeModel(outline) : nullptr;
    // The list sets its column up every time it updates; the first time counts.
    if (model && !model->HasColumn()) {
        // The font size counts only on this first call; another size changes nothing while the
        // column exists.
        model->SetupColumn(ContentFont(outline, fontSize));
        outline->setHeaderHidden(true);
        // Lets the single column fill the width of the outline, since the hidden header gives the
        // user nothing to drag.
        outline->header()->setStretchLastSection(true);
    }
}

FCTreeNode* _FCWindowController_qt::OutlineViewGetSelectedNode(int tag) {
    auto* outline = Find<QTreeView>(_platformController, tag);
    if (!outline || !outline->selectionModel()) {
        return nullptr;
    }
    const QModelIndexList selected = outline->selectionModel()->selectedIndexes();
    // Null stands for a missing outline as well as for an empty selection.
    return selected.isEmpty() ? nullptr : _FCTreeModel::NodeOfIndex(selected.first());
}

void _FCWindowController_qt::OutlineViewSetSelectedNode(int tag, FCTreeNode* node) {
    auto* outline = Find<QTreeView>(_platformController, tag);
    _FCTreeModel* model = _platformController ? _platformController->TreeModel(outline) : nullptr;
    if (!model) {
        return;
    }
    const QModelIndex index = model->IndexOfNode(node);
    if (!index.isValid()) {
        return;
    }
    // Opens the parents from the nearest one up to the root, because a row inside a closed branch
    // would be selected but not seen. For a node in B, which lies in A, B is expanded first and
    // then A; the node itself is not.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
        outline->expand(up);
    }
    outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
}

void _FCWindowController_qt::OutlineViewExpandNode(int tag, FCTreeNode* node) {
    auto* outline = Find<QTreeView>(_platformController, tag);
    if (_FCTreeModel* model = _platformController ? _platformController->TreeModel(outline) : nullptr) {
        // Qt ignores an invalid index, so a node that the model does not know has no effect. Only
        // this node is opened: inside a closed parent it stays out of sight, unlike with
        // OutlineViewSetSelectedNode.
        outline->expand(model->IndexOfNode(node));
    }
}

void _FCWindowController_qt::OutlineViewCloseAllContainers(int tag) {
    if (auto* outline = Find<QTreeView>(_platformController, tag)) {
        // Changes only the view; the model keeps its nodes, and OutlineViewExpandNode can open
        // them again one at a time.
        outline->collapseAll();
    }
}

void _FCWindowController_qt::OutlineViewRefreshData(int tag) {
    auto* outline = Find<QTreeView>(_platformController, tag);
    if (_FCTreeModel* model = _platformController ? _platformController->TreeModel(outline) : nullptr) {
        model->Reload();
    }
}
