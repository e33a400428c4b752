#include "hostapp/actionwatch.h"

#include "host/host.h"
#include "host/noterows.h"
#include "hostapp/dialogdriver.h"
#include "hostapp/syncsummary.h"
#include "hostdriver/alertrules.h"
#include "hostdriver/toolwindow.h"
#include "qxmirrex/mirrexcontrolids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace tvxhostapp {

namespace {

const std::vector<int> kToolControls = {mirrexcontrols::kStaffList, mirrexcontrols::kAction};

// A button's label as its user reads it ("&Yes" is "Yes").
std::string Label(const QAbstractButton* button) {
    return button != nullptr ? button->text().remove(QLatin1Char('&')).toStdString() : std::string();
}

// Whether the box's answer refused what the press asked: only a Yes to a question (a box with Yes
// and No) lets it go on, as mirrex's rule counts it.
bool Refuses(const QMessageBox& box) {
    tvxdriver::SeenAlert alert;
    for (const QAbstractButton* button : box.buttons()) {
        alert.buttons.push_back(Label(button));
    }
    return !tvxdriver::IsQuestion(alert) || Label(box.clickedButton()) != "Yes";
}

} // namespace

ActionWatch::ActionWatch(std::function<void(const Press&)> heard) : heard_(std::move(heard)) {}

ActionWatch::~ActionWatch() {
    if (pressing_) {
        qApp->removeEventFilter(this);
    }
}

bool ActionWatch::Look() {
    if (button_ != nullptr && button_->window()->isVisible()) {
        return true;
    }
    QWidget* window = tvxdriver::ToolWindow::FindOpen(kToolControls);
    QPushButton* button =
        window != nullptr ? tvxdriver::ToolWindow(window).Button(mirrexcontrols::kAction) : nullptr;
    if (button == nullptr || button == button_) {
        return button != nullptr;
    }
    if (button_ != nullptr) {
        disconnect(button_, nullptr, this, nullptr);
    }
    button_ = button;
    connect(button, &QAbstractButton::pressed, this, &ActionWatch::Pressed);
    connect(button, &QAbstractButton::clicked, this, &ActionWatch::Clicked);
    return true;
}

void ActionWatch::Pressed() {
    const tvxhost::Document* document = tvxhost::Host::Instance().CurrentDocument();
    document_ = document != nullptr ? document->Id() : 0;
    undoDepth_ = document != nullptr ? document->UndoDepth() : 0;
    refused_ = false;
    if (!pressing_) {
        qApp->installEventFilter(this);
        pressing_ = true;
    }
}

bool ActionWatch::eventFilter(QObject* watched, QEvent* event) {
    // A box is answered when it hides, its button clicked by then.
    if (event->type() == QEvent::Hide) {
        if (const auto* box = qobject_cast<const QMessageBox*>(watched)) {
            refused_ = refused_ || Refuses(*box);
        }
    }
    return false;
}

void ActionWatch::Clicked() {
    if (!pressing_) {
        return; // a click without its press (the watch came in between): nothing to tell
    }
    qApp->removeEventFilter(this);
    pressing_ = false;
    Press press;
    press.document = document_;
    const tvxhost::Document* document = tvxhost::Host::Instance().FindDocument(document_);
    if (document == nullptr || button_ == nullptr) {
        return;
    }
    press.committed = document->UndoDepth() > undoDepth_;
    press.refused = !press.committed && refused_;
    if (!press.committed && !press.refused) {
        // As mirrex finds it: the block the tool saw, its options as the dialog has them.
        const DialogDriver dialog(button_->window());
        const EREGION region = document->Selection();
        const BlockFacts facts =
            SummarizeBlock(tvxhost::NoteRows(*document), {}, int16_t(dialog.SelectedLine() + 1), region,
                           dialog.StaffLines(), document->StaffOrder());
        press.reason =
            NothingWrittenReason(facts, OptionsInForce{dialog.OptionChecked(DialogOption::Velocity),
                                                       dialog.OptionChecked(DialogOption::StartTime),
                                                       dialog.OptionChecked(DialogOption::EndTime)});
    }
    heard_(press);
}

} // namespace tvxhostapp
