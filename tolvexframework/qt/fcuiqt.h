// _FCUI_qt: the Qt half of the UI services (alert boxes, the beep, the clipboard, web addresses,
// the font list, the locale's decimal separator, the screen and the clock). FCUI owns one and
// hands it texts it has already prepared; FCString's measurement writer makes one on the stack
// for the decimal separator. This header carries no Qt type, so the framework can include it.
//
// Threads: the GUI thread only (alerts run a modal loop; the clipboard and screen belong to the
// QApplication). Every operation that needs a QApplication answers a neutral value without one.
#pragma once

class FCString;

class _FCUI_qt {
public:
    /// The kinds of alert box; the kind only chooses the icon.
    enum ALERTKIND { ALERTKIND_ERROR, ALERTKIND_INFO, ALERTKIND_NEUTRAL, ALERTKIND_QUESTION };

    _FCUI_qt() = default;

    /// Shows an application-modal message box and returns once the user has pressed a button.
    /// title and message are runs of UTF-16 units (titleLength and messageLength of them; a null
    /// pointer counts as empty), shown as plain text. buttons are buttonCount ASCII labels in the
    /// order they appear, the first the default button; a "Cancel" among them also answers the
    /// Escape key, as does the only button of a one-button box.
    /// Returns the index of the pressed button; -1 when the box closed without a button press or
    /// no QApplication exists (nothing is shown then).
    int RunAlert(ALERTKIND kind, const unsigned short* title, unsigned titleLength,
                 const unsigned short* message, unsigned messageLength, const char* const* buttons,
                 int buttonCount);

    /// The system alert sound.
    void Beep();

    /// Asks the desktop to open the address (UTF-8) with the user's default application. An address
    /// that does not parse as a URL, and a null one, open nothing.
    void DisplayWebURL(const char* utf8Address);

    /// Whether the font database knows a family of that name (UTF-8; case-insensitive, as font
    /// lookups by name are). False for null or empty.
    bool IsFontAvailable(const char* utf8Name);

    /// Clears the clipboard and puts the text on it as plain text: utf8 false reads the bytes as
    /// ASCII, true as UTF-8. False, with the clipboard untouched, for a null text, a byte above 127
    /// in ASCII or malformed UTF-8; else whether the clipboard then holds the text.
    bool TextToClipboard(const char* text, bool utf8);

    /// Sets the string to the decimal separator of the current default locale (QLocale()), which
    /// follows the user's locale unless the application chose another with QLocale::setDefault.
    /// A null string: nothing happens.
    void GetDecimalSeparator(FCString* separator);

    /// Size of the primary screen in device-independent pixels; 0 without a screen.
    int GetScreenWidth();
    int GetScreenHeight();

    /// elapsed = 0; start = the clock now.
    void StartPerformanceTimer();
    /// elapsed = the clock now - start. Without a start the start is 0, so elapsed is the clock.
    void StopPerformanceTimer();
    /// The last measured interval in seconds; 0 after construction and after each start.
    double ReturnPerformanceTiming() const { return _timerElapsed; }

    /// The wall clock: seconds, with fractions, since 2001-01-01 00:00:00 UTC.
    static double GetHiResTimer();

private:
    double _timerStart = 0.0;
    double _timerElapsed = 0.0;
};
