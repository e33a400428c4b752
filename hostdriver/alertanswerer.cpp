/*
 * A short repeating timer looks for the active modal message box, copies its texts and its buttons
 * into a record and asks the rule for a label. The record is stored and reported before the
 * matching button is clicked, and a box still visible after that is closed by code.
 */
#include "hostdriver/alertanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QtTest/QTest>

#include <algorithm>

namespace tvxdriver {

namespace {

// A button's label as read: "&Yes" is "Yes", "Save && Quit" is "Save & Quit".
std::string Label(const QAbstractButton* button) {
    const QString text = button->text();
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            // The character after the mark is kept unexamined, so a doubled mark yields one; a
            // mark at the very end stays.
            ++i;
        }
        label.append(text[i]);
    }
    return label.toStdString();
}

} // namespace

AlertAnswerer::AlertAnswerer(AlertRule rule, std::function<void(const SeenAlert&)> onSeen)
    : rule_(std::move(rule)), onSeen_(std::move(onSeen)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

AlertAnswerer::~AlertAnswerer() = default;

void AlertAnswerer::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (answering_ || box == nullptr || !box->isVisible()) {
        return;
    }
    // The callback or the click may run events and fire the timer again; the flag stops that inner
    // Poll from recording the same box twice.
    answering_ = true;
    SeenAlert alert;
    alert.title = box->windowTitle().toStdString();
    alert.text = box->text().toStdString();
    alert.detail = box->informativeText().toStdString();
    QList<QAbstractButton*> buttons = box->buttons();
    // buttons() promises no screen order, so positions are compared in the box's own coordinates.
    std::stable_sort(buttons.begin(), buttons.end(), [box](QAbstractButton* a, QAbstractButton* b) {
        return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
    });
    for (const QAbstractButton* button : buttons) {
        alert.buttons.push_back(Label(button));
    }
    QAbstractButton* press = nullptr;
    if (const std::optional<std::string> pick = rule_ ? rule_(alert) : std::nullopt) {
        const auto at = std::find(alert.buttons.begin(), alert.buttons.end(), *pick);
        if (at != alert.buttons.end()) {
            // Labels were collected in the sorted order, so one index serves both lists; of equal
            // labels the leftmost wins.
            press = buttons[at - alert.buttons.begin()];
            alert.answer = *pick;
        }
    }
    seen_.push_back(alert);
    if (onSeen_) {
        onSeen_(alert);
    }
    if (press != nullptr) {
        QTest::mouseClick(press, Qt::LeftButton);
    }
    if (box->isVisible()) {
        box->done(-1);
    }
    answering_ = false;
}

} // namespace tvxdriver
