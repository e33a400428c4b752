// FCUI: the framework's user-interface services. Alerts with fixed button sets and numeric
// results, the beep, web addresses, fonts, the clipboard, the decimal separator, the screen, a
// performance timer, and requests to the host's document window (redraw, view queries,
// scrolling, menu commands, the host's selection and symbol dialogs).
//
// FCUI prepares texts and translates results; the platform work is done by its _FCUI_qt member,
// which it owns. The tool builds one FCUI on the host's first invoke and keeps it until the
// process ends. Main thread only: alerts run a modal loop on the calling thread.
#pragma once

#include "tolvexframework/core/fcbase.h"
#include "tolvexframework/qt/fcuiqt.h"

class FCString;
class FCFontInfo;
struct OpaqueWindowPtr;

/// True while no alert is on screen. Every alert clears it just before the box is shown and sets
/// it again once the box is gone; user windows do not shade or unshade while it is false.
/// A plain flag: main thread only.
extern bool __bWindowshadeAllowed;

class FCUI : public __FCBase {
public:
    /// Alert results.
    enum ALERTRESULT {
        ALERTRESULT_OK = 0,
        ALERTRESULT_CANCEL = 1,
        ALERTRESULT_YES = 2,
        ALERTRESULT_NO = 3,
        /// The message was null: nothing was shown.
        ALERTRESULT_NOTSHOWN = 4
    };

    /// Host menu commands for MenuCommand, named after the host's four-character command code
    /// each stands for (what a command does is the host's business). MENUCMD_NONE passes code 0,
    /// which no host command has.
    enum MENU_COMMANDS {
        MENUCMD_NONE = 0,
        MENUCMD_MSpN,
        MENUCMD_MSpB,
        MENUCMD_MSpT,
        MENUCMD_MUAn,
        MENUCMD_MUup,
        MENUCMD_MUdn,
        MENUCMD_MELk,
        MENUCMD_MEUl,
        MENUCMD_MUTi,
        MENUCMD_MURs,
        MENUCMD_MUSl,
        MENUCMD_UpGr,
        MENUCMD_MUUp,
        MENUCMD_MUDo,
        MENUCMD_MUSt,
        MENUCMD_MECl,
        MENUCMD_EnDS,
        MENUCMD_EnFS,
        MENUCMD_EnFF,
        MENUCMD_EnST,
        MENUCMD_MRbm,
        MENUCMD_VwSc,
        MENUCMD_VwPg,
        MENUCMD_VwSq,
        MENUCMD_DOes,
        MENUCMD_StS0,
        MENUCMD_StS1,
        MENUCMD_StS2,
        MENUCMD_StS3,
        MENUCMD_StS4,
        MENUCMD_StS5,
        MENUCMD_StS6,
        MENUCMD_StS7,
        MENUCMD_StS8,
        MENUCMD_MERt,
        MENUCMD_MMCr,
        MENUCMD_MMBr,
        MENUCMD_TOSe,
        MENUCMD_TOSt,
        MENUCMD_TOMs,
        MENUCMD_TOKy,
        MENUCMD_TOTi,
        MENUCMD_TOCl,
        MENUCMD_TORp,
        /// The number of table entries; this value and every value above it find no command.
        MENUCMD_COUNT
    };

    /// hostWindow: the host's window reference of the invoke that built this object; not owned,
    /// only passed on to the host's own dialogs.
    explicit FCUI(OpaqueWindowPtr* hostWindow);
    ~FCUI() override;
    FCUI(const FCUI&) = delete;
    FCUI& operator=(const FCUI&) = delete;

    const char* ClassName() override { return "FCUI"; }

    /// The host window reference given at construction.
    OpaqueWindowPtr* GetWindowReference() const { return _hostWindow; }

    // Alerts. Application-modal; each returns once the user has pressed a button. The message is
    // shown literally; a null or empty title gives the default title of the operation. A null
    // message shows nothing (the questions return ALERTRESULT_NOTSHOWN).

    /// "Ok"; default title "Error".
    void AlertError(FCString* message, FCString* title);
    /// "Ok"; default title "Information".
    void AlertInfo(FCString* message, FCString* title);
    /// "Ok"; no default title.
    void AlertNeutral(FCString* message, FCString* title);
    /// "Ok", "Cancel"; default title "Ok/Cancel?". 0 for Ok, 1 for Cancel.
    int AlertOkCancel(FCString* message, FCString* title);
    /// "Yes", "No"; default title "Yes/No?". 2 for Yes, 3 for No.
    int AlertYesNo(FCString* message, FCString* title);
    /// "Yes", "No", "Cancel"; default title "Yes/No/Cancel?". 2 for Yes, 3 for No, 1 for Cancel.
    int AlertYesNoCancel(FCString* message, FCString* title);

    // The same from C strings: each byte one unit. A null message is a null message, a null title
    // gives the default title.
    void AlertErrorCString(const char* message, const char* title);
    void AlertInfoCString(const char* message, const char* title);
    void AlertNeutralCString(const char* message, const char* title);
    int AlertOkCancelCString(const char* message, const char* title);
    int AlertYesNoCString(const char* message, const char* title);

    // The same from UTF-8 texts.
    void AlertErrorUTF8(const char* message, const char* title);
    void AlertInfoUTF8(const char* message, const char* title);
    void AlertNeutralUTF8(const char* message, const char* title);
    int AlertOkCancelUTF8(const char* message, const char* title);
    int AlertYesNoUTF8(const char* message, const char* title);
    int AlertYesNoCancelUTF8(const char* message, const char* title);

    /// The system alert sound.
    void Beep();
    /// Asks the platform to open the address with the user's default application. True, also when
    /// the address does not parse and nothing opens.
    bool DisplayWebURL(FCString* address);
    /// Whether the platform has a font of that name. False for a null or empty name.
    bool IsFontAvailable(FCString* name);
    /// Replace the clipboard's contents with the text as plain text, read as ASCII or as UTF-8.
    /// False when the platform refuses the text (null, or not ASCII / not UTF-8).
    bool TextToClipboard(const char* text);
    bool TextToClipboardUTF8(const char* text);
    /// Sets the string to the user's decimal separator. A null string: nothing happens.
    void GetDecimalSeparator(FCString* separator);
    /// Pixel size of the main display.
    int GetScreenWidth();
    int GetScreenHeight();
    /// elapsed = 0; start = the clock now.
    void StartPerformanceTimer();
    /// elapsed = the clock now - start.
    void StopPerformanceTimer();
    /// The last measured interval in seconds.
    double ReturnPerformanceTiming();
    /// Seconds since 2001-01-01 00:00:00 UTC.
    double GetHiResTimer();

    /// Has the host redraw the whole-document region of the current document. Nothing happens when
    /// no document is open.
    void RedrawDocument();

    // The host's document window.

    /// Whether the host's window shows page view; false when the host gives no information.
    bool IsPageView();
    /// The current page in page view, else 0.
    int GetCurrentPage();
    /// The current measure outside page view, else 0.
    int GetCurrentMeasure();
    /// The zoom percentage; 100 when the host gives no information.
    int GetZoomLevel();
    /// The host's document-window value; null when the host gives no information.
    void* GetDocumentWindow();
    /// The number of layers the host has.
    int GetMaxLayers();
    /// Scrolls the view to the measure on the staff. Staff 0 is the first existing staff from 1 to
    /// 101; when none exists nothing happens.
    void MoveToMeasure(int measure, int staff);
    /// Runs the host's menu command of the table entry. False for a value outside the table and
    /// whenever the host reports failure.
    bool MenuCommand(MENU_COMMANDS command);
    /// The host's selection dialogs, preset to an item number: the chosen item, 0 when the user
    /// cancelled. When the dialog changed the document it is redrawn as by RedrawDocument.
    unsigned short DisplayTextExpressionDialog(unsigned short item);
    unsigned short DisplayArticulationDialog(unsigned short item);
    unsigned short DisplayShapeDialog(unsigned short item);
    /// The host's symbol dialog for the font, preset to a character: the chosen character, 0 when
    /// the user cancelled or the font description is null.
    long DisplaySymbolDialog(FCFontInfo* font, long character);

    /// The host command code of a table entry; 0 for a value outside the table.
    static unsigned int _GetMenuCommandCode(int command);

private:
    int _RunAlert(_FCUI_qt::ALERTKIND kind, FCString* message, FCString* title, const char* defaultTitle,
                  const char* const* buttons, int buttonCount);
    unsigned short _DisplaySelectionDialog(short kind, unsigned short item);

    OpaqueWindowPtr* _hostWindow;
    _FCUI_qt _backend;
};
