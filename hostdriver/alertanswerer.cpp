#include "hostdriver/alertanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

#include <algorithm>

namespace tvxdriver {

namespace {

// A button's label as read: "&Yes" is "Yes", "Save && Quit" is "Save & Quit".
std::string Label(const QAbstractButton* button) {
    if (button == nullptr) {
        return std::string();
    }
    const QString text = button->text();
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        label.append(text[i]);
    }
    return label.toStdString();
}

bool ShownModal(const QMessageBox* box) {
    return box->isVisible() && box->windowModality() != Qt::NonModal;
}

} // namespace

AlertAnswerer::AlertAnswerer(AlertRule rule, std::function<void(const SeenAlert&)> onSeen)
    : rule_(std::move(rule)), onSeen_(std::move(onSeen)) {
    qApp->installEventFilter(this);
    // A box already up when the answerer comes is answered as one that comes up now.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Post(box);
    }
}

AlertAnswerer::AlertAnswerer(Qt::Key key, std::function<void(const SeenAlert&)> onSeen)
    : AlertAnswerer(AlertRule(), std::move(onSeen)) {
    key_ = key;
}

AlertAnswerer::~AlertAnswerer() {
    qApp->removeEventFilter(this);
}

bool AlertAnswerer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            Post(box);
        }
    }
    return false;
}

// The box is being shown: its modal loop starts after the show, so the answer waits for that loop's
// first turn (a box closed before its loop runs would leave the loop waiting).
void AlertAnswerer::Post(QMessageBox* box) {
    QMetaObject::invokeMethod(
        this,
        [this, guarded = QPointer<QMessageBox>(box)] {
            if (guarded != nullptr && ShownModal(guarded)) {
                Answer(guarded);
            }
        },
        Qt::QueuedConnection);
}

void AlertAnswerer::Answer(QMessageBox* box) {
    SeenAlert alert;
    alert.title = box->windowTitle().toStdString();
    alert.text = box->text().toStdString();
    alert.detail = box->informativeText().toStdString();
    alert.defaultButton = Label(box->defaultButton());
    alert.format = box->textFormat();
    alert.applicationModal = box->windowModality() == Qt::ApplicationModal;
    QList<QAbstractButton*> buttons = box->buttons();
    std::stable_sort(buttons.begin(), buttons.end(), [box](QAbstractButton* a, QAbstractButton* b) {
        return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
    });
    for (const QAbstractButton* button : buttons) {
        alert.buttons.push_back(Label(button));
    }
    // An answerer that presses a key has no rule: the box names the answer once it took the key.
    QAbstractButton* press = nullptr;
    if (const std::optional<std::string> pick = rule_ ? rule_(alert) : std::nullopt) {
        const auto at = std::find(alert.buttons.begin(), alert.buttons.end(), *pick);
        if (at != alert.buttons.end()) {
            press = buttons[at - alert.buttons.begin()];
            alert.answer = *pick;
        }
    }
    QPointer<QMessageBox> guarded(box);
    const size_t index = seen_.size();
    seen_.push_back(alert);
    if (onSeen_) {
        onSeen_(alert);
    }
    if (key_ != Qt::Key_unknown) {
        QTest::keyClick(box, key_);
        if (guarded != nullptr) {
            seen_[index].answer = Label(guarded->clickedButton());
        }
    } else if (press != nullptr) {
        QTest::mouseClick(press, Qt::LeftButton);
    }
    if (guarded != nullptr && guarded->isVisible()) {
        guarded->done(-1);
    }
}

} // namespace tvxdriver
