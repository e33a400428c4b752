/*
 * Offers alerts, selection dialogs, document view queries and menu commands to the rest of the
 * framework. Alerts come in FCString, C-string and UTF-8 forms; the latter two convert their texts
 * and call the first, which ends in _RunAlert and the Qt backend. View queries load a fresh window
 * record from the host on each call, so no view state is kept between calls. Selection dialogs
 * share one path that redraws the document when the host reports a change.
 */
#include "tolvexframework/ui/fcui.h"

#include "kit/fxfunctions.h"
#include "kit/fxrecords.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/data/fcfontinfo.h"
#include "tolvexframework/data/fcstaff.h"

// Lowered by _RunAlert while an alert is up and raised again afterwards. It has external linkage,
// unlike the constants below, so code elsewhere can read it.
bool __bWindowshadeAllowed = true;

namespace {

// Host window functions take the current record-layout version like every host call.
constexpr uint32_t kHostVersion = FX_VERSION_12;

// The kinds FX_SelectionDialog knows.
constexpr short kSelectionArticulations = 1;
constexpr short kSelectionShapes = 3;
constexpr short kSelectionTextExpressions = 4;

// The highest staff number MoveToMeasure looks at for "the first staff".
constexpr int kLastStaffSearched = 101;

// The parameter is a reference to five chars, four for the code and one for the terminating zero,
// so a literal of another length does not compile.
constexpr unsigned int Code(const char (&c)[5]) {
    return MakeFxTag(c[0], c[1], c[2], c[3]);
}

// Indexed by FCUI::MENU_COMMANDS; entry 0 is the "no command" code.
constexpr unsigned int kMenuCommandCodes[FCUI::MENUCMD_COUNT] = {0,
                                                                 Code("MSpN"),
                                                                 Code("MSpB"),
                                                                 Code("MSpT"),
                                                                 Code("MUAn"),
                                                                 Code("MUup"),
                                                                 Code("MUdn"),
                                                                 Code("MELk"),
                                                                 Code("MEUl"),
                                                                 Code("MUTi"),
                                                                 Code("MURs"),
                                                                 Code("MUSl"),
                                                                 Code("UpGr"),
                                                                 Code("MUUp"),
                                                                 Code("MUDo"),
                                                                 Code("MUSt"),
                                                                 Code("MECl"),
                                                                 Code("EnDS"),
                                                                 Code("EnFS"),
                                                                 Code("EnFF"),
                                                                 Code("EnST"),
                                                                 Code("MRbm"),
                                                                 Code("VwSc"),
                                                                 Code("VwPg"),
                                                                 Code("VwSq"),
                                                                 Code("DOes"),
                                                                 Code("StS0"),
                                                                 Code("StS1"),
                                                                 Code("StS2"),
                                                                 Code("StS3"),
                                                                 Code("StS4"),
                                                                 Code("StS5"),
                                                                 Code("StS6"),
                                                                 Code("StS7"),
                                                                 Code("StS8"),
                                                                 Code("MERt"),
                                                                 Code("MMCr"),
                                                                 Code("MMBr"),
                                                                 Code("TOSe"),
                                                                 Code("TOSt"),
                                                                 Code("TOMs"),
                                                                 Code("TOKy"),
                                                                 Code("TOTi"),
                                                                 Code("TOCl"),
                                                                 Code("TORp")};
// The array is declared with MENUCMD_COUNT elements, so this really pins the enum's count at 45.
// It does not count the codes written above: a code left out would shift the later ones down and
// leave a 0 at the end without any error. A new command therefore needs its code at the same
// position as its enumerator.
static_assert(sizeof kMenuCommandCodes / sizeof kMenuCommandCodes[0] == 45, "45 menu command entries");

// The order of the labels in these arrays is part of the logic: the alert methods read result 0 as
// the first button and, with three buttons, 1 as the second. Reordering labels would swap the
// answers.
const char* const kButtonsOk[] = {"Ok"};
const char* const kButtonsOkCancel[] = {"Ok", "Cancel"};
const char* const kButtonsYesNo[] = {"Yes", "No"};
const char* const kButtonsYesNoCancel[] = {"Yes", "No", "Cancel"};

// An FCString from a C string, each byte one unit; null when the text is null.
FCString* FromCString(FCString& storage, const char* text) {
    // Null stays null instead of becoming an empty text, so the FCString form still sees that the
    // message is missing and shows nothing. Otherwise the answer points to storage, which must
    // outlive its use.
    if (text == nullptr) {
        return nullptr;
    }
    storage.SetCString(text, -1);
    return &storage;
}

// An FCString decoded from UTF-8; null when the text is null.
FCString* FromUTF8(FCString& storage, const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    storage.SetUTF8String(text);
    return &storage;
}

bool LoadWindowInfo(TVXWINDOWINFO* info) {
    // Callers may read info only after true; on false each of them answers with its own fallback.
    return FX_GetCurrentWindowInfo(info, kHostVersion) != 0;
}

} // namespace

// Among the methods here only _DisplaySelectionDialog reads the handle; alerts and view queries do
// not use it, so an FCUI made with null can serve them.
FCUI::FCUI(OpaqueWindowPtr* hostWindow) : _hostWindow(hostWindow) {}

FCUI::~FCUI() = default;

// Dereferences message without a check, so each caller must rule out null first. Returns the
// backend's button number, which the callers translate into an ALERTRESULT value.
int FCUI::_RunAlert(_FCUI_qt::ALERTKIND kind, FCString* message, FCString* title, const char* defaultTitle,
                    const char* const* buttons, int buttonCount) {
    // Works on a copy, so that filling in the default title leaves the caller's string as it was.
    FCString shownTitle;
    shownTitle.SetString(title);
    if (shownTitle.GetLength() == 0) {
        shownTitle.SetCString(defaultTitle, -1);
    }
    // The flag is down just for the time the box runs. The answer is held in pressed so that the
    // flag can go up again before returning.
    __bWindowshadeAllowed = false;
    const int pressed =
        _backend.RunAlert(kind, shownTitle._GetUnicodeBuffer(), shownTitle.GetLength(),
                          message->_GetUnicodeBuffer(), message->GetLength(), buttons, buttonCount);
    __bWindowshadeAllowed = true;
    return pressed;
}

void FCUI::AlertError(FCString* message, FCString* title) {
    if (message != nullptr) {
        _RunAlert(_FCUI_qt::ALERTKIND_ERROR, message, title, "Error", kButtonsOk, 1);
    }
}

void FCUI::AlertInfo(FCString* message, FCString* title) {
    if (message != nullptr) {
        _RunAlert(_FCUI_qt::ALERTKIND_INFO, message, title, "Information", kButtonsOk, 1);
    }
}

void FCUI::AlertNeutral(FCString* message, FCString* title) {
    if (message != nullptr) {
        _RunAlert(_FCUI_qt::ALERTKIND_NEUTRAL, message, title, "", kButtonsOk, 1);
    }
}

int FCUI::AlertOkCancel(FCString* message, FCString* title) {
    if (message == nullptr) {
        return ALERTRESULT_NOTSHOWN;
    }
    const int pressed =
        _RunAlert(_FCUI_qt::ALERTKIND_QUESTION, message, title, "Ok/Cancel?", kButtonsOkCancel, 2);
    // Whatever is not the first button counts as Cancel, so a box that closes without a press
    // never reads as consent.
    return pressed == 0 ? ALERTRESULT_OK : ALERTRESULT_CANCEL;
}

int FCUI::AlertYesNo(FCString* message, FCString* title) {
    if (message == nullptr) {
        return ALERTRESULT_NOTSHOWN;
    }
    const int pressed = _RunAlert(_FCUI_qt::ALERTKIND_QUESTION, message, title, "Yes/No?", kButtonsYesNo, 2);
    // As with Ok/Cancel, only result 0 confirms; every other result becomes No.
    return pressed == 0 ? ALERTRESULT_YES : ALERTRESULT_NO;
}

int FCUI::AlertYesNoCancel(FCString* message, FCString* title) {
    if (message == nullptr) {
        return ALERTRESULT_NOTSHOWN;
    }
    const int pressed =
        _RunAlert(_FCUI_qt::ALERTKIND_QUESTION, message, title, "Yes/No/Cancel?", kButtonsYesNoCancel, 3);
    // With the labels Yes, No, Cancel, result 0 gives YES, 1 gives NO, and 2 falls to the default
    // branch.
    switch (pressed) {
    case 0:
        return ALERTRESULT_YES;
    case 1:
        return ALERTRESULT_NO;
    default:
        // "Cancel", or a box that went away without a press.
        return ALERTRESULT_CANCEL;
    }
}

void FCUI::AlertErrorCString(const char* message, const char* title) {
    // Both strings live on this stack frame and are passed by pointer. That is enough because the
    // alert has finished by the time the call returns.
    FCString m, t;
    AlertError(FromCString(m, message), FromCString(t, title));
}

void FCUI::AlertInfoCString(const char* message, const char* title) {
    FCString m, t;
    AlertInfo(FromCString(m, message), FromCString(t, title));
}

void FCUI::AlertNeutralCString(const char* message, const char* title) {
    FCString m, t;
    AlertNeutral(FromCString(m, message), FromCString(t, title));
}

int FCUI::AlertOkCancelCString(const char* message, const char* title) {
    FCString m, t;
    return AlertOkCancel(FromCString(m, message), FromCString(t, title));
}

int FCUI::AlertYesNoCString(const char* message, const char* title) {
    FCString m, t;
    // AlertYesNo does the null check, so a null message comes back from here as
    // ALERTRESULT_NOTSHOWN, not as No.
    return AlertYesNo(FromCString(m, message), FromCString(t, title));
}

void FCUI::AlertErrorUTF8(const char* message, const char* title) {
    FCString m, t;
    AlertError(FromUTF8(m, message), FromUTF8(t, title));
}

void FCUI::AlertInfoUTF8(const char* message, const char* title) {
    FCString m, t;
    AlertInfo(FromUTF8(m, message), FromUTF8(t, title));
}

void FCUI::AlertNeutralUTF8(const char* message, const char* title) {
    FCString m, t;
    AlertNeutral(FromUTF8(m, message), FromUTF8(t, title));
}

int FCUI::AlertOkCancelUTF8(const char* message, const char* title) {
    FCString m, t;
    return AlertOkCancel(FromUTF8(m, message), FromUTF8(t, title));
}

int FCUI::AlertYesNoUTF8(const char* message, const char* title) {
    FCString m, t;
    return AlertYesNo(FromUTF8(m, message), FromUTF8(t, title));
}

int FCUI::AlertYesNoCancelUTF8(const char* message, const char* title) {
    FCString m, t;
    // The UTF-8 decoding keeps characters beyond ASCII, which the C-string forms would split into
    // one unit per byte.
    return AlertYesNoCancel(FromUTF8(m, message), FromUTF8(t, title));
}

void FCUI::Beep() {
    _backend.Beep();
}

// Returns true in every case, even for null, when nothing is opened; the answer therefore does not
// tell whether a page was displayed.
bool FCUI::DisplayWebURL(FCString* address) {
    if (address != nullptr) {
        _backend.DisplayWebURL(address->GetUTF8String());
    }
    return true;
}

bool FCUI::IsFontAvailable(FCString* name) {
    if (name == nullptr || name->GetLength() == 0) {
        return false;
    }
    // The UTF-8 form rather than the C-string form: the latter keeps only the low byte of each
    // unit and so could never find a font whose name has characters beyond ASCII.
    return _backend.IsFontAvailable(name->GetUTF8String());
}

bool FCUI::TextToClipboard(const char* text) {
    // The second argument tells the backend how to read the bytes: false here, true for UTF-8
    // text.
    return _backend.TextToClipboard(text, false);
}

bool FCUI::TextToClipboardUTF8(const char* text) {
    return _backend.TextToClipboard(text, true);
}

void FCUI::GetDecimalSeparator(FCString* separator) {
    _backend.GetDecimalSeparator(separator);
}

int FCUI::GetScreenWidth() {
    return _backend.GetScreenWidth();
}

int FCUI::GetScreenHeight() {
    return _backend.GetScreenHeight();
}

void FCUI::StartPerformanceTimer() {
    _backend.StartPerformanceTimer();
}

void FCUI::StopPerformanceTimer() {
    _backend.StopPerformanceTimer();
}

double FCUI::ReturnPerformanceTiming() {
    return _backend.ReturnPerformanceTiming();
}

double FCUI::GetHiResTimer() {
    // Called on the class and not on _backend, so the value does not depend on this object.
    return _FCUI_qt::GetHiResTimer();
}

void FCUI::RedrawDocument() {
    EREGION selection{};
    EREGION whole{};
    // The host fills two regions, but only the whole one is redrawn, so the user's selection does
    // not limit the result. When the regions cannot be read, nothing is redrawn.
    if (FX_GetCurERegions(nullptr, &selection, &whole, kHostVersion) != 0) {
        FX_RedrawMusic(&whole, kHostVersion);
    }
}

bool FCUI::IsPageView() {
    TVXWINDOWINFO info{};
    // False can mean another view or that no window information was available; callers cannot tell
    // the two apart.
    return LoadWindowInfo(&info) && info.pageView != 0;
}

int FCUI::GetCurrentPage() {
    TVXWINDOWINFO info{};
    // The page is answered only in page view and GetCurrentMeasure answers only outside it, so for
    // one and the same window state at most one of them is nonzero.
    if (!LoadWindowInfo(&info) || info.pageView == 0) {
        return 0;
    }
    return info.currentPage;
}

int FCUI::GetCurrentMeasure() {
    TVXWINDOWINFO info{};
    if (!LoadWindowInfo(&info) || info.pageView != 0) {
        return 0;
    }
    return int(info.currentMeas);
}

int FCUI::GetZoomLevel() {
    TVXWINDOWINFO info{};
    if (!LoadWindowInfo(&info)) {
        // Falls back to 100 percent rather than 0, so that callers who scale or divide by the zoom
        // still get a usable number.
        return 100;
    }
    return int(info.zoomPercent);
}

void* FCUI::GetDocumentWindow() {
    TVXWINDOWINFO info{};
    if (!LoadWindowInfo(&info)) {
        return nullptr;
    }
    return info.documentWindow;
}

int FCUI::GetMaxLayers() {
    return FX_GetMaxLayers(kHostVersion);
}

// Staff 0 stands for the first staff that exists. The search loads numbers 1 to 101 in ascending
// order and stops at the first hit: with only staves 3 and 7 in the document, 1 and 2 fail and 3
// is used. A nonzero staff goes to the host without a check that it exists.
void FCUI::MoveToMeasure(int measure, int staff) {
    if (staff == 0) {
        FCStaff record;
        for (int number = 1; number <= kLastStaffSearched; ++number) {
            if (record.Load(static_cast<unsigned short>(number))) {
                staff = number;
                break;
            }
        }
        // No staff was found in the searched range, so the view stays where it is.
        if (staff == 0) {
            return;
        }
    }
    FX_ScrollTo(measure, static_cast<int16_t>(staff), kHostVersion);
}

unsigned int FCUI::_GetMenuCommandCode(int command) {
    if (command < 0 || command >= MENUCMD_COUNT) {
        // An out-of-range command gives the same 0 as entry 0, so 0 means "no code" either way.
        return 0;
    }
    return kMenuCommandCodes[command];
}

bool FCUI::MenuCommand(MENU_COMMANDS command) {
    // An enum variable can hold a number outside its enumerators, for instance after a cast, so
    // the index is checked before it reaches the table.
    const int index = static_cast<int>(command);
    if (index < 0 || index >= MENUCMD_COUNT) {
        return false;
    }
    // Entry 0 holds code 0, which is passed on like any other; the host knows no such command.
    return FX_ExecuteMenuItem(kMenuCommandCodes[index], kHostVersion) != 0;
}

// Common path of the three dialogs below, which differ only in the kind they pass. The return
// value is the host's choice, handed on unchanged.
unsigned short FCUI::_DisplaySelectionDialog(short kind, unsigned short item) {
    int16_t documentChanged = 0;
    const unsigned short chosen = FX_SelectionDialog(_hostWindow, kind, item, &documentChanged, kHostVersion);
    // Depends on the host's change report and not on chosen, since the document may have been
    // edited in the dialog whatever item is returned. documentChanged starts at 0, so a host that
    // does not write it causes no redraw.
    if (documentChanged != 0) {
        RedrawDocument();
    }
    return chosen;
}

unsigned short FCUI::DisplayTextExpressionDialog(unsigned short item) {
    return _DisplaySelectionDialog(kSelectionTextExpressions, item);
}

unsigned short FCUI::DisplayArticulationDialog(unsigned short item) {
    return _DisplaySelectionDialog(kSelectionArticulations, item);
}

unsigned short FCUI::DisplayShapeDialog(unsigned short item) {
    return _DisplaySelectionDialog(kSelectionShapes, item);
}

// A null font gives 0 without opening the dialog. The font supplies name, size and effects, and
// the chosen character comes back as the return value.
long FCUI::DisplaySymbolDialog(FCFontInfo* font, long character) {
    if (font == nullptr) {
        return 0;
    }
    return FX_SymbolDialog_UTF32(font->GetName(), font->GetSize(), font->GetEffects(),
                                 static_cast<int32_t>(character), kHostVersion);
}
