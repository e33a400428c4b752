// The Mirrex tool's ten keys in the shared option file and the rules it reads them by. The dialog's
// LoadUserPrefs and StoreUserPrefs run LoadQXMirrexPrefsFile and SaveQXMirrexPrefsFile; the
// functions over a pair collection are the steps they are made of. Main thread only.
#pragma once

#include "qxmirrex/globalusersettings.h"
#include "tolvexframework/settings/fcsettingspairs.h"

/// The dialog frame the option file carries: left, top, width, height; -1 each when none is stored.
struct QXMirrexWindowPosition {
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
};

/// The tool's keys, in the order a store appends them; QXMIRREX_KEYS holds the ten in that order.
inline constexpr const char* QXMIRREX_KEY_WINDOWX = "QXMIRREX_WINDOWX2";
inline constexpr const char* QXMIRREX_KEY_WINDOWY = "QXMIRREX_WINDOWY2";
inline constexpr const char* QXMIRREX_KEY_WINDOWWIDTH = "QXMIRREX_WINDOWWIDTH2";
inline constexpr const char* QXMIRREX_KEY_WINDOWHEIGHT = "QXMIRREX_WINDOWHEIGHT2";
inline constexpr const char* QXMIRREX_KEY_USEVELOCITY = "QXMIRREX_USEVELOCITY";
inline constexpr const char* QXMIRREX_KEY_VELOCITY = "QXMIRREX_VELOCITY";
inline constexpr const char* QXMIRREX_KEY_USESTARTTIME = "QXMIRREX_USESTARTTIME";
inline constexpr const char* QXMIRREX_KEY_STARTTIME = "QXMIRREX_STARTTIME";
inline constexpr const char* QXMIRREX_KEY_USEENDTIME = "QXMIRREX_USEENDTIME";
inline constexpr const char* QXMIRREX_KEY_ENDTIME = "QXMIRREX_ENDTIME";
inline constexpr const char* QXMIRREX_KEYS[] = {
    QXMIRREX_KEY_WINDOWX,     QXMIRREX_KEY_WINDOWY,  QXMIRREX_KEY_WINDOWWIDTH,  QXMIRREX_KEY_WINDOWHEIGHT,
    QXMIRREX_KEY_USEVELOCITY, QXMIRREX_KEY_VELOCITY, QXMIRREX_KEY_USESTARTTIME, QXMIRREX_KEY_STARTTIME,
    QXMIRREX_KEY_USEENDTIME,  QXMIRREX_KEY_ENDTIME};

/// true, and *position set, only when all four window keys are present; each value is read as
/// atoi reads it, unclamped. Otherwise false and *position untouched. Null arguments: false.
bool ReadQXMirrexWindowPosition(FCSettingsPairs* pairs, QXMirrexWindowPosition* position);

/// Reads the six option keys into *options: a use key is true exactly for "1", a percentage is
/// clamped to 0..100; a missing key leaves its field as it was. Null arguments: nothing happens.
void ReadQXMirrexOptions(FCSettingsPairs* pairs, QXMirrexUserSettings* options);

/// Stores the ten keys from position and options: a key already present (first of its name,
/// any letter case) is updated in place, a missing one appended, in the order above.
void StoreQXMirrexKeys(FCSettingsPairs* pairs, const QXMirrexWindowPosition& position,
                       const QXMirrexUserSettings& options);

/// LoadUserPrefs' sequence: reads the prefs file and looks up the tool's keys (the first line of
/// each counts). false when it cannot be read; then nothing changes. Otherwise the options are
/// read into *options and true is answered; *positionFound tells whether all four window keys
/// were there, and only then is *position set.
bool LoadQXMirrexPrefsFile(QXMirrexUserSettings* options, QXMirrexWindowPosition* position,
                           bool* positionFound);

/// StoreUserPrefs' sequence: reads the prefs file and, only when that succeeded, stores the ten
/// keys and rewrites the file: the first line of each key takes its value, missing keys are
/// appended in the order above, and every other line stays byte for byte (FCSettingsFile). false
/// when the file could not be read (nothing is written, so a file that does not exist is not
/// created) or the rewrite failed (the old file stays whole). The option file's lock
/// (qxoptionsfilelock.h) is held from the read to the rename; false, the file untouched, when
/// another program holds it for longer than the lock waits.
bool SaveQXMirrexPrefsFile(const QXMirrexWindowPosition& position, const QXMirrexUserSettings& options);
