// The string bridge: the conversions of FCString that need the platform's text handling (QString,
// UTF-8, the non-lossy ASCII form of 8-bit mode). Plain functions, so that FCString holds no Qt
// code. Every function runs on the thread that owns the strings it is given.
//
// A QString crosses this boundary as void*: the functions that create one hand it to the caller,
// who releases it with _qtlink_DeallocateQString; the functions that take one only read it.
#pragma once

class FCString;
class FCStrings;

/// A new QString from the string's text: Unicode mode from its units, 8-bit mode from its C-string
/// form decoded as UTF-8 (invalid bytes as U+FFFD). A null string gives an empty QString. Never null;
/// the caller releases it with _qtlink_DeallocateQString.
void* _qtlink_GetQString(const FCString* string);

/// Sets string from the QString: Unicode mode its UTF-16 units with each U+2028 as 13; 8-bit mode
/// its UTF-8 bytes, one unit per byte. A null QString gives the empty text; a null string: nothing.
void _qtlink_SetQString(const void* qstring, FCString* string);

/// A new zero-terminated UTF-8 array of the whole text, owned by the caller (delete[]). Unicode
/// mode: from the units (an unpaired surrogate as U+FFFD); 8-bit mode: the C-string form, invalid
/// UTF-8 replaced by U+FFFD. A null string gives an empty array. Never null.
char* _qtlink_ToUTF8FromFCString(const FCString* string);

/// Decodes UTF-8 into string. Unicode mode: UTF-16 units, U+2028 as 13. 8-bit mode: the non-lossy
/// ASCII form (characters above 127 as \uXXXX with four lower-case hex digits, surrogate pairs as
/// two escapes, a backslash as \\). False, and the empty text, when utf8 is not valid UTF-8
/// (overlong forms, surrogates and values above U+10FFFF included); false and no change when
/// either pointer is null.
bool _qtlink_FromUTF8ToFCString(const char* utf8, FCString* string);

/// Releases a QString made by _qtlink_GetQString or _qtlink_CreateQStringFromNonLossyASCII;
/// null: nothing.
void _qtlink_DeallocateQString(void* qstring);

/// Sets string from bytes the platform gave as UTF-8 (file names): Unicode mode the decoded units
/// (invalid bytes as U+FFFD), 8-bit mode the bytes themselves. Null bytes: the empty text.
void _qtlink_SetFromPlatformUTF8(const char* bytes, FCString* string);

/// Sets string to the non-lossy ASCII form of the QString's text (no length limit). False and no
/// change when either pointer is null.
bool _qtlink_SetNonLossyASCII(const void* qstring, FCString* string);

/// A new QString (caller releases it) from non-lossy ASCII bytes: \uXXXX (either case) and \\ are
/// decoded, any other byte is taken as it is. Null gives an empty QString.
void* _qtlink_CreateQStringFromNonLossyASCII(const char* ascii);

/// Appends to list the font family names the platform knows, skipping names already in it. False
/// when there is no list to give (no GUI application, or no fonts).
bool _qtlink_LoadSystemFontNames(FCStrings* list);
