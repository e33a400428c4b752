#include "apps/mirrex/dialogdriver.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest/QTest>

namespace mirrex {

namespace {

constexpr int kActionButton = 1;
constexpr int kCloseButton = 2;
constexpr int kStaffList = 102;

int CheckBoxTag(DialogOption option) {
    switch (option) {
    case DialogOption::Velocity:
        return 103;
    case DialogOption::StartTime:
        return 106;
    case DialogOption::EndTime:
        break;
    }
    return 109;
}

const char* OptionName(DialogOption option) {
    switch (option) {
    case DialogOption::Velocity:
        return "velocity";
    case DialogOption::StartTime:
        return "start time";
    case DialogOption::EndTime:
        break;
    }
    return "end time";
}

QWidget* FindTagged(QWidget* root, int tag) {
    if (root == nullptr) {
        return nullptr;
    }
    for (QWidget* child : root->findChildren<QWidget*>()) {
        const QVariant value = child->property("tag");
        if (value.isValid() && value.toInt() == tag) {
            return child;
        }
    }
    return nullptr;
}

// Lets queued work of the tool (timers, deferred layouts) run as it would between two user actions.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

} // namespace

bool DialogDriver::Attach(std::string* error) {
    Settle();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && FindTagged(top, kStaffList) != nullptr &&
            FindTagged(top, kActionButton) != nullptr) {
            window_ = top;
            return true;
        }
    }
    *error = "the tool showed no dialog with a staff list";
    return false;
}

QWidget* DialogDriver::Control(int tag) const {
    return FindTagged(window_.data(), tag);
}

QString DialogDriver::LineText(const QString& text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar breakChar : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)}) {
        line.replace(breakChar, QLatin1Char(' '));
    }
    return line;
}

std::vector<std::string> DialogDriver::StaffLines() const {
    std::vector<std::string> lines;
    auto* view = qobject_cast<QAbstractItemView*>(Control(kStaffList));
    if (view == nullptr || view->model() == nullptr) {
        return lines;
    }
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        lines.push_back(
            LineText(model->data(model->index(row, 0), Qt::DisplayRole).toString()).toStdString());
    }
    return lines;
}

bool DialogDriver::SelectLine(int line) {
    auto* view = qobject_cast<QAbstractItemView*>(Control(kStaffList));
    if (view == nullptr || view->model() == nullptr || line < 0 || line >= view->model()->rowCount()) {
        return false;
    }
    const QModelIndex index = view->model()->index(line, 0);
    view->scrollTo(index);
    Settle();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    Settle();
    return view->selectionModel() != nullptr && view->selectionModel()->isRowSelected(line, QModelIndex());
}

bool DialogDriver::OptionChecked(DialogOption option) const {
    auto* box = qobject_cast<QAbstractButton*>(Control(CheckBoxTag(option)));
    return box != nullptr && box->isChecked();
}

bool DialogDriver::SetOptionChecked(DialogOption option, bool on, std::string* error) {
    auto* box = qobject_cast<QAbstractButton*>(Control(CheckBoxTag(option)));
    if (box == nullptr) {
        *error = std::string("the dialog has no ") + OptionName(option) + " check box";
        return false;
    }
    if (box->isChecked() != on) {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Space);
        Settle();
    }
    if (box->isChecked() != on) {
        *error = std::string("the ") + OptionName(option) + " check box did not change";
        return false;
    }
    return true;
}

bool DialogDriver::TypePercentage(DialogOption option, int percent, std::string* error) {
    if (!SetOptionChecked(option, true, error)) {
        return false;
    }
    QWidget* field = Control(CheckBoxTag(option) + 1);
    if (field == nullptr || !field->isEnabled()) {
        *error = std::string("the dialog's ") + OptionName(option) + " field is missing or disabled";
        return false;
    }
    const QString text = QString::number(percent);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    Settle();
    QString now;
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        now = line->text();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        now = plain->toPlainText();
    } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
        now = rich->toPlainText();
    }
    if (now != text) {
        *error = std::string("typing into the dialog's ") + OptionName(option) + " field gave \"" +
                 now.toStdString() + "\"";
        return false;
    }
    return true;
}

bool DialogDriver::SaveScreenshot(const std::string& path, std::string* error) const {
    if (window_.isNull()) {
        *error = path + ": no dialog to photograph";
        return false;
    }
    const QPixmap picture = window_->grab();
    if (picture.isNull() || !picture.save(QString::fromStdString(path), "PNG")) {
        *error = path + ": cannot write the screenshot";
        return false;
    }
    return true;
}

bool DialogDriver::PressAction(std::string* error) {
    auto* button = qobject_cast<QAbstractButton*>(Control(kActionButton));
    if (button == nullptr || !button->isEnabled()) {
        *error = "the dialog's action button is missing or disabled";
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    return true;
}

bool DialogDriver::PressClose() {
    auto* button = qobject_cast<QAbstractButton*>(Control(kCloseButton));
    if (button == nullptr) {
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    return window_.isNull() || !window_->isVisible();
}

} // namespace mirrex
