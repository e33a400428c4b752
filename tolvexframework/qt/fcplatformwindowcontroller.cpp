#include "tolvexframework/qt/fcplatformwindowcontroller.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QWindow>

#include <vector>

#include "tolvexframework/qt/fcdatalistmodel.h"
#include "tolvexframework/qt/fctreemodel.h"
#include "tolvexframework/qt/fcwindowcontrollerqt.h"
#include "tolvexframework/qt/fcwindowdefinition.h"

namespace {

/// The frame margins of the last window the window system framed; used for windows not framed yet.
QMargins lastFrameMargins;

/// Platform controllers released and waiting for the event loop to delete them.
std::vector<QPointer<_FCPlatformWindowController>>& Released() {
    static std::vector<QPointer<_FCPlatformWindowController>> released;
    return released;
}

/// The widget's "tag" property; 0 when it has none.
int TagOf(const QObject* object) {
    const QVariant tag = object->property("tag");
    return tag.isValid() ? tag.toInt() : 0;
}

bool HasTag(const QObject* object, int tag) {
    const QVariant value = object->property("tag");
    return value.isValid() && value.toInt() == tag;
}

/// A box is a group box or a plain frame; labels, tables and other frame subclasses are not.
bool IsBox(const QWidget* view) {
    return qobject_cast<const QGroupBox*>(view) || view->metaObject() == &QFrame::staticMetaObject;
}

/// The selected row of an item view; -1 when none.
int SelectedRow(const QAbstractItemView* view) {
    const QItemSelectionModel* selection = view->selectionModel();
    if (!selection) {
        return -1;
    }
    const QModelIndexList indexes = selection->selectedIndexes();
    return indexes.isEmpty() ? -1 : indexes.first().row();
}

} // namespace

_FCPlatformWindowController::_FCPlatformWindowController() = default;

_FCPlatformWindowController::~_FCPlatformWindowController() {
    delete _window.data();
}

QWidget* _FCPlatformWindowController::ContentView() const {
    if (auto* main = qobject_cast<QMainWindow*>(_window.data()); main && main->centralWidget()) {
        return main->centralWidget();
    }
    return _window;
}

bool _FCPlatformWindowController::LoadWindow(int resourceNumber, bool modal) {
    QFile file(QStringLiteral(":/tolvexwindows/%1.ui").arg(resourceNumber));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QString fault;
    QWidget* window = _FCBuildWindowDefinition(&file, &fault);
    if (!window) {
        // For the plug-in's developer: the definition is part of the plug-in, not of the user's data.
        qWarning("window definition %s: %s", qPrintable(file.fileName()), qPrintable(fault));
        return false;
    }
    _window = window;
    _modal = modal;
    // Above the host's document windows, as a tool palette. The offscreen platform has no stacking
    // (and would complain about every raise a tool window does when shown).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window->setWindowFlags(window->windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    }
    if (modal) {
        window->setWindowModality(Qt::ApplicationModal);
    }
    // The native window exists before the owner initialises, so that the frame it reads already has
    // the decoration where the window system tells it in advance; otherwise the margins of the last
    // framed window stand in.
    window->winId();
    const QMargins known = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    _margins = known.isNull() ? lastFrameMargins : known;
    _definitionMinimum = window->size();
    window->setMinimumSize(_definitionMinimum);
    window->installEventFilter(this);
    setupFCControlTargetOf(ContentView());
    if (_pOwner) {
        _pOwner->Notify_InitWindow();
    }
    return true;
}

QWidget* _FCPlatformWindowController::findControlByTag(int tag) const {
    QWidget* content = ContentView();
    return content ? findControlByTagIn(content, tag) : nullptr;
}

QWidget* _FCPlatformWindowController::findControlByTagIn(QWidget* view, int tag) {
    if (!view) {
        return nullptr;
    }
    if (IsBox(view)) {
        bool isNumber = false;
        const int id = view->objectName().toInt(&isNumber);
        if (isNumber && id == tag) {
            return view;
        }
    }
    if (HasTag(view, tag)) {
        return view;
    }
    for (QObject* child : view->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) {
            continue;
        }
        if (QWidget* found = findControlByTagIn(widget, tag)) {
            return found;
        }
    }
    return nullptr;
}

_FCDataListModel* _FCPlatformWindowController::TableModel(QTableView* table) const {
    return table ? qobject_cast<_FCDataListModel*>(table->model()) : nullptr;
}

_FCTreeModel* _FCPlatformWindowController::TreeModel(QTreeView* tree) const {
    return tree ? qobject_cast<_FCTreeModel*>(tree->model()) : nullptr;
}

void _FCPlatformWindowController::setupFCControlTargetOf(QWidget* view) {
    const int tag = TagOf(view);
    if (auto* button = qobject_cast<QAbstractButton*>(view); button && tag != 0) {
        WireButton(button, tag);
    }
    // A pop-up is a button of its own kind: choosing an item presses it.
    if (auto* popup = qobject_cast<QComboBox*>(view); popup && tag != 0) {
        connect(popup, &QComboBox::activated, this, [this, tag](int) {
            if (_pOwner) {
                _pOwner->Notify_ButtonPressed(tag);
            }
        });
    }
    // A segmented control reports every press, whatever its tag: a change of the selected tab, and
    // a click on the tab that is selected already. Changes made by the bridge block the signals.
    // The tab bar of a QTabWidget belongs to the tab widget and is no control of the window.
    if (auto* tabs = qobject_cast<QTabBar*>(view); tabs && !qobject_cast<QTabWidget*>(tabs->parentWidget())) {
        connect(tabs, &QTabBar::currentChanged, this, [this, tabs](int) {
            if (_pOwner) {
                _pOwner->Notify_HandleCommand(TagOf(tabs));
            }
        });
        connect(tabs, &QTabBar::tabBarClicked, this, [this, tabs](int index) {
            if (_pOwner && index >= 0 && index == tabs->currentIndex()) {
                _pOwner->Notify_HandleCommand(TagOf(tabs));
            }
        });
    }
    // Text fields report every change the user makes, keystroke by keystroke.
    if (auto* edit = qobject_cast<QLineEdit*>(view); edit && tag != 0) {
        connect(edit, &QLineEdit::textEdited, this, [this, tag](const QString&) {
            if (_pOwner) {
                _pOwner->Notify_HandleCommand(tag);
            }
        });
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(view); edit && tag != 0) {
        connect(edit, &QPlainTextEdit::textChanged, this, [this, tag]() {
            if (_pOwner) {
                _pOwner->Notify_HandleCommand(tag);
            }
        });
    }
    if (auto* stepper = qobject_cast<QSpinBox*>(view); stepper && tag != 0) {
        connect(stepper, &QSpinBox::valueChanged, this, [this, stepper, tag](int) {
            if (_pOwner) {
                _pOwner->Notify_StepperPressed(stepper, tag);
            }
        });
    }
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        WireTree(tree);
    } else if (auto* table = qobject_cast<QTableView*>(view)) {
        WireTable(table);
    }
    for (QObject* child : view->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow()) {
            setupFCControlTargetOf(widget);
        }
    }
}

void _FCPlatformWindowController::WireButton(QAbstractButton* button, int tag) {
    if (tag == 1) {
        connect(button, &QAbstractButton::clicked, this, [this]() {
            if (_pOwner) {
                _pOwner->Notify_OkButtonPressed();
            }
        });
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->setDefault(true);
        }
    } else if (tag == 2) {
        connect(button, &QAbstractButton::clicked, this, [this]() {
            if (_pOwner) {
                _pOwner->Notify_CancelButtonPressed();
            }
        });
        if (_modal) {
            auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), button);
            escape->setContext(Qt::WindowShortcut);
            connect(escape, &QShortcut::activated, button, [button]() {
                if (button->isEnabled() && button->isVisible()) {
                    button->click();
                }
            });
        }
    } else {
        connect(button, &QAbstractButton::clicked, this, [this, tag]() {
            if (_pOwner) {
                _pOwner->Notify_ButtonPressed(tag);
            }
        });
    }
}

void _FCPlatformWindowController::WireTable(QTableView* table) {
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // The table starts without rows or columns; the list adds its columns and connects its rows.
    table->setModel(new _FCDataListModel(table));
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, table]() {
        if (_pOwner) {
            _pOwner->Notify_DataListHandleCommand(TagOf(table), SelectedRow(table));
        }
    });
    connect(table, &QAbstractItemView::doubleClicked, this, [this, table](const QModelIndex& index) {
        if (_pOwner) {
            _pOwner->Notify_DataListHandleDoubleClick(TagOf(table), index.row());
        }
    });
}

void _FCPlatformWindowController::WireTree(QTreeView* tree) {
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setModel(new _FCTreeModel(tree));
    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, tree]() {
        if (_pOwner) {
            _pOwner->Notify_HandleCommand(TagOf(tree));
        }
    });
}

void _FCPlatformWindowController::NoteFrameMargins() const {
    if (!_window || !_window->isVisible()) {
        return;
    }
    const QRect frame = _window->frameGeometry();
    const QRect client = _window->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    if (!margins.isNull()) {
        lastFrameMargins = margins;
    }
}

int _FCPlatformWindowController::FrameLeft() const {
    return _margins.left();
}

int _FCPlatformWindowController::FrameTop() const {
    return _margins.top();
}

int _FCPlatformWindowController::FrameRight() const {
    return _margins.right();
}

int _FCPlatformWindowController::FrameBottom() const {
    return _margins.bottom();
}

bool _FCPlatformWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _window || !_pOwner) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
        NoteFrameMargins();
        break;
    case QEvent::WindowActivate:
        NoteFrameMargins();
        _pOwner->Notify_WindowActivated(true);
        break;
    case QEvent::WindowDeactivate:
        _pOwner->Notify_WindowActivated(false);
        break;
    case QEvent::Resize: {
        NoteFrameMargins();
        auto* resize = static_cast<QResizeEvent*>(event);
        const int across = FrameLeft() + FrameRight();
        const int down = FrameTop() + FrameBottom();
        _pOwner->Notify_WindowResized(resize->size().width() + across, resize->size().height() + down,
                                      resize->oldSize().width() + across, resize->oldSize().height() + down);
        break;
    }
    case QEvent::Close:
        _pOwner->Notify_WindowClose();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape && qobject_cast<QDialog*>(_window.data())) {
            // A dialog would hide itself on Escape without closing; only the cancel button's
            // shortcut (modal windows) answers Escape here.
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !qobject_cast<QDialog*>(_window.data())) {
            // Outside a QDialog the default button needs help to answer Return.
            if (auto* ok = qobject_cast<QPushButton*>(findControlByTag(1));
                ok && ok->isDefault() && ok->isEnabled() && ok->isVisible()) {
                ok->click();
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void _FCPlatformWindowController::Release() {
    if (_released) {
        return;
    }
    _released = true;
    _releasedBy = _pOwner;
    _pOwner = nullptr;
    if (_window) {
        _window->removeEventFilter(this);
        _window->hide();
    }
    std::vector<QPointer<_FCPlatformWindowController>>& released = Released();
    std::erase_if(released, [](const QPointer<_FCPlatformWindowController>& gone) { return gone.isNull(); });
    released.emplace_back(this);
    deleteLater();
}

void _FCPlatformWindowController::DeleteReleasedOf(const _FCWindowController_qt* owner) {
    std::vector<QPointer<_FCPlatformWindowController>>& released = Released();
    std::vector<_FCPlatformWindowController*> doomed;
    for (const QPointer<_FCPlatformWindowController>& controller : released) {
        if (!controller.isNull() && controller->_releasedBy == owner) {
            doomed.push_back(controller.data());
        }
    }
    // Deleting one also takes its posted deletion out of the event queue.
    for (_FCPlatformWindowController* controller : doomed) {
        delete controller;
    }
    std::erase_if(released, [](const QPointer<_FCPlatformWindowController>& gone) { return gone.isNull(); });
}
