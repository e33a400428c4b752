/*
 * Presses a button on whichever message box is modal, driven by a 10 ms timer that runs from
 * construction to destruction. Each tick calls Poll, which looks for a visible modal box, picks
 * its button by label, records the box in alerts_ and then clicks. Refused judges that record as a
 * whole, so it covers the boxes answered since construction.
 */
#include "apps/mirrex/alertanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QtTest/QTest>

#include <iostream>

namespace mirrex {

namespace {

// Labels are compared without the & that marks a shortcut key, so "&Yes" matches "Yes"; null when
// no button matches.
QAbstractButton* ButtonLabelled(QMessageBox* box, const QString& label) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text().remove(QLatin1Char('&')) == label) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

AlertAnswerer::AlertAnswerer(bool answerYes) : answerYes_(answerYes) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

AlertAnswerer::~AlertAnswerer() = default;

// One plain alert or one No is enough; with no box answered the result is false.
bool AlertAnswerer::Refused() const {
    for (const AnsweredAlert& alert : alerts_) {
        if (!alert.question || alert.answer != "Yes") {
            return true;
        }
    }
    return false;
}

void AlertAnswerer::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    AnsweredAlert alert;
    alert.title = box->windowTitle().toStdString();
    alert.message = box->text().toStdString();
    QAbstractButton* yes = ButtonLabelled(box, QStringLiteral("Yes"));
    QAbstractButton* no = ButtonLabelled(box, QStringLiteral("No"));
    alert.question = yes != nullptr && no != nullptr;
    QAbstractButton* press = nullptr;
    if (alert.question) {
        press = answerYes_ ? yes : no;
    } else {
        press = ButtonLabelled(box, QStringLiteral("OK"));
        if (press == nullptr && !box->buttons().isEmpty()) {
            press = box->buttons().first();
        }
    }
    alert.answer = press != nullptr ? press->text().remove(QLatin1Char('&')).toStdString() : std::string();
    std::cerr << "alert: " << alert.title << ": " << alert.message << '\n';
    if (alert.question) {
        std::cerr << "answer: " << alert.answer << '\n';
    }
    alerts_.push_back(alert);
    if (press != nullptr) {
        QTest::mouseClick(press, Qt::LeftButton);
    }
    // A box still open after the click, or one that had no button to press, is closed here so that
    // its modal loop can end.
    if (box->isVisible()) {
        box->done(-1);
    }
}

} // namespace mirrex
