// Answers the next alert box as a user would: once the box is the active modal widget, notes what
// it shows and clicks the named button (or presses a key). If the box has no such button it is
// closed with done(-1), so a wrong box fails the test instead of hanging it.
#pragma once

#include "tolvexframework/ui/fcui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <string>
#include <vector>

struct ShownAlert {
    bool shown = false;
    std::string title;
    std::string text;
    Qt::TextFormat format = Qt::AutoText;
    std::vector<std::string> buttons; ///< left to right as on screen
    std::string defaultButton;
    bool applicationModal = false;
    bool windowshadeAllowedWhileShown = true;
};

class AlertResponder {
public:
    /// button: the label to click; empty: press key instead.
    explicit AlertResponder(std::string button, Qt::Key key = Qt::Key_unknown)
        : _button(std::move(button)), _key(key) {
        _timer.setInterval(5);
        QObject::connect(&_timer, &QTimer::timeout, [this] { Poll(); });
        _timer.start();
    }

    const ShownAlert& Seen() const { return _seen; }

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        _timer.stop();
        _seen.shown = true;
        _seen.title = box->windowTitle().toStdString();
        _seen.text = box->text().toStdString();
        _seen.format = box->textFormat();
        _seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
        _seen.windowshadeAllowedWhileShown = __bWindowshadeAllowed;
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton* a, QAbstractButton* b) {
            return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
        });
        QAbstractButton* target = nullptr;
        for (QAbstractButton* button : buttons) {
            _seen.buttons.push_back(button->text().toStdString());
            if (button->text().toStdString() == _button) {
                target = button;
            }
        }
        if (box->defaultButton() != nullptr) {
            _seen.defaultButton = box->defaultButton()->text().toStdString();
        }
        if (_button.empty()) {
            QTest::keyClick(box, _key);
        } else if (target != nullptr) {
            QTest::mouseClick(target, Qt::LeftButton);
        }
        if (box->isVisible()) {
            box->done(-1);
        }
    }

    std::string _button;
    Qt::Key _key;
    QTimer _timer;
    ShownAlert _seen;
};

/// Counts message boxes that become visible while it lives.
class MessageBoxCounter : public QObject {
public:
    MessageBoxCounter() { qApp->installEventFilter(this); }
    ~MessageBoxCounter() override { qApp->removeEventFilter(this); }
    int Count() const { return _count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched) != nullptr) {
            ++_count;
        }
        return false;
    }

private:
    int _count = 0;
};
