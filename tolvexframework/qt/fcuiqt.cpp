/*
 * Offers desktop services through Qt: alerts, beeps, web addresses, fonts, the clipboard, locale
 * and screen data, and a timer. Calls that need widgets, fonts or a screen first check that a
 * suitable application object exists, and otherwise do nothing or return a failure value or 0. The
 * calls stand alone except for the performance timer, where StartPerformanceTimer() must come
 * before StopPerformanceTimer() because they share the start time.
 */
#include "tolvexframework/qt/fcuiqt.h"

#include "tolvexframework/core/fcstring.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QUrl>

#include <chrono>
#include <cstring>

namespace {

// Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC, the clock's reference date.
constexpr double kReferenceDateOffset = 978307200.0;

// The length counts 16-bit units, so a character outside the basic plane counts as two, and no
// terminator is needed.
QString UnitsToQString(const unsigned short* units, unsigned length) {
    if (units == nullptr || length == 0) {
        return QString();
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(units), qsizetype(length));
}

QMessageBox::Icon IconOf(_FCUI_qt::ALERTKIND kind) {
    switch (kind) {
    case _FCUI_qt::ALERTKIND_ERROR:
        return QMessageBox::Critical;
    case _FCUI_qt::ALERTKIND_INFO:
        return QMessageBox::Information;
    case _FCUI_qt::ALERTKIND_QUESTION:
        return QMessageBox::Question;
    case _FCUI_qt::ALERTKIND_NEUTRAL:
        break;
    }
    return QMessageBox::NoIcon;
}

bool HasWidgetApplication() {
    // The cast also gives null for a console or plain GUI application, in which widgets cannot be
    // created.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

int _FCUI_qt::RunAlert(ALERTKIND kind, const unsigned short* title, unsigned titleLength,
                       const unsigned short* message, unsigned messageLength, const char* const* buttons,
                       int buttonCount) {
    if (!HasWidgetApplication() || buttons == nullptr || buttonCount < 1) {
        return -1;
    }
    QMessageBox box;
    box.setIcon(IconOf(kind));
    box.setWindowTitle(UnitsToQString(title, titleLength));
    // Messages are the tool's own words and user data; markup in them must show as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(UnitsToQString(message, messageLength));
    box.setWindowModality(Qt::ApplicationModal);

    // One role for every button: the button box would otherwise reorder them by role to suit the
    // platform style, and the order is part of the alert's contract.
    QList<QPushButton*> pushButtons;
    QPushButton* escape = nullptr;
    for (int i = 0; i < buttonCount; ++i) {
        // Labels are read as Latin-1, unlike the title and message, which are UTF-16.
        QPushButton* button = box.addButton(QString::fromLatin1(buttons[i]), QMessageBox::ActionRole);
        pushButtons.append(button);
        // The match is exact, including case. If several buttons carry this label, the last one
        // answers Escape.
        if (std::strcmp(buttons[i], "Cancel") == 0) {
            escape = button;
        }
    }
    // A lone button, whatever its label, also answers Escape.
    if (escape == nullptr && buttonCount == 1) {
        escape = pushButtons.first();
    }
    box.setDefaultButton(pushButtons.first());
    // Without an escape button the box can only be left by pressing one of its buttons.
    box.setEscapeButton(escape);

    box.exec();
    // The result is the position in the caller's array: with "OK" and "Cancel", pressing Escape
    // gives 1. If no button was clicked, the lookup of null gives -1.
    return int(pushButtons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

void _FCUI_qt::Beep() {
    if (HasWidgetApplication()) {
        QApplication::beep();
    }
}

void _FCUI_qt::DisplayWebURL(const char* utf8Address) {
    if (utf8Address == nullptr || *utf8Address == '\0') {
        return;
    }
    // Strict mode rejects malformed input instead of repairing it. Text without a scheme can still
    // parse, as a relative address, so the scheme is tested separately.
    const QUrl url(QString::fromUtf8(utf8Address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return;
    }
    QDesktopServices::openUrl(url);
}

bool _FCUI_qt::IsFontAvailable(const char* utf8Name) {
    if (utf8Name == nullptr || *utf8Name == '\0' || QGuiApplication::instance() == nullptr) {
        return false;
    }
    // The whole family name must match, ignoring case; part of a name is not enough.
    return QFontDatabase::families().contains(QString::fromUtf8(utf8Name), Qt::CaseInsensitive);
}

bool _FCUI_qt::TextToClipboard(const char* text, bool utf8) {
    if (text == nullptr || !HasWidgetApplication()) {
        return false;
    }
    QString value;
    if (utf8) {
        // Stateless: a sequence cut off at the end is an error, not input still to come.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion happens in this assignment, so hasError() has an answer only afterwards.
        value = decoder(QByteArrayView(text));
        if (decoder.hasError()) {
            return false;
        }
    } else {
        // Without the utf8 flag only 7-bit text is accepted, and it is refused before the
        // clipboard is touched. The cast matters where char is signed: byte 0xE9 would read as -23
        // and pass the test, but as unsigned it is 233.
        for (const char* p = text; *p != '\0'; ++p) {
            if (static_cast<unsigned char>(*p) > 127) {
                return false;
            }
        }
        value = QString::fromLatin1(text);
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    clipboard->clear();
    clipboard->setText(value);
    // Success means that the clipboard gives the same text back, not merely that it was set.
    return clipboard->text() == value;
}

void _FCUI_qt::GetDecimalSeparator(FCString* separator) {
    if (separator == nullptr) {
        return;
    }
    QString point = QLocale().decimalPoint();
    separator->SetQString(&point);
}

int _FCUI_qt::GetScreenWidth() {
    QScreen* screen = QGuiApplication::instance() != nullptr ? QGuiApplication::primaryScreen() : nullptr;
    // The full geometry of the primary screen, including areas taken by panels, in
    // device-independent pixels.
    return screen != nullptr ? screen->geometry().width() : 0;
}

int _FCUI_qt::GetScreenHeight() {
    QScreen* screen = QGuiApplication::instance() != nullptr ? QGuiApplication::primaryScreen() : nullptr;
    return screen != nullptr ? screen->geometry().height() : 0;
}

void _FCUI_qt::StartPerformanceTimer() {
    _timerElapsed = 0.0;
    _timerStart = GetHiResTimer();
}

void _FCUI_qt::StopPerformanceTimer() {
    // The start time is kept, so a second stop measures from the same start: started at 100.0,
    // stops at 102.5 and 104.0 give 2.5 and 4.0.
    _timerElapsed = GetHiResTimer() - _timerStart;
}

double _FCUI_qt::GetHiResTimer() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // Fractional seconds since the reference date: a Unix time of 978307205.5 gives 5.5, and
    // earlier moments come out negative.
    return std::chrono::duration<double>(sinceEpoch).count() - kReferenceDateOffset;
}
