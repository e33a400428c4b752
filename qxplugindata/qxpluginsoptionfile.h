// The option file the QX plug-ins share: "qxpluginprefs.txt" (or "qxpluginoptions.txt") in a host
// folder, key=value lines. Each plug-in keeps its own keys and rewrites the whole file. Read as an
// FCSettingsFile (LoadQXOptionsFile, SaveQXOptionsFile) every line of the others comes back byte
// for byte and the time is linear in the file's size; read as pairs (LoadAllQXOptionsPairs,
// SaveAllQXOptionsPairs) only the pairs are kept, trimmed, one object each. Main thread only.
#pragma once

#include "tolvexframework/settings/fcsettingsfile.h"
#include "tolvexframework/settings/fcsettingspairs.h"
#include "tolvexframework/settings/fctextfilestream.h"

/// A new, unopened stream for the option file, owned by the caller; never null. The folder is the
/// host folder of kind 16 when the framework version is above 0x0FFFFFFF, else kind 8. When the
/// host names no such folder the stream's path cannot be built and it will not open.
/// prefs: "qxpluginprefs.txt" when true, "qxpluginoptions.txt" when false.
FCTextFileStream* CreateQXOptionsStreamObject(bool prefs);

/// The option file's text (FCSettingsFile): a new object owned by the caller. Null when the file
/// cannot be opened for reading, for instance because it does not exist yet, or could not be read
/// to its end.
FCSettingsFile* LoadQXOptionsFile(bool prefs);

/// The text of a text stream's file (opened for reading, read, closed); null when stream is null,
/// the file cannot be opened or a read fails before its end. The stream stays the caller's.
FCSettingsFile* CreateQXOptionsFileFromStream(FCTextFileStream* stream);

/// Rewrites the option file with file's text and the changes stored into it
/// (FCSettingsFile::WriteToStream), through the replacement SaveAllQXOptionsPairs uses: on false
/// the old file is exactly as it was. false when file is null, the path cannot be built, the folder
/// or the file may not be written, or any write fails. The file stays the caller's.
bool SaveQXOptionsFile(FCSettingsFile* file, bool prefs);

/// SaveQXOptionsFile's rewrite of stream's file (the stream stays the caller's and is closed
/// afterwards). false as above, and when stream is null.
bool SaveQXOptionsFileToStream(FCTextFileStream* stream, FCSettingsFile* file);

/// Every pair of the option file, in file order: a new collection owned by the caller (empty when
/// no line is a pair). Null when the file cannot be opened for reading, for instance because it
/// does not exist yet, or could not be read to its end.
FCSettingsPairs* LoadAllQXOptionsPairs(bool prefs);

/// The pairs of a text stream's file (opened for reading, read, closed); null when stream is null,
/// the file cannot be opened or a read fails before its end. The stream stays the caller's.
FCSettingsPairs* CreateQXOptionsPairsFromStream(FCTextFileStream* stream);

/// Rewrites the option file with pairs, in collection order, one "key=value\n" line each.
/// The lines go to a temporary file beside the old one, which replaces it only when every byte was
/// written, flushed and synced; on false the old file is exactly as it was. false when pairs is
/// null, the path cannot be built, the folder or the file may not be written, or any write fails.
/// The pairs stay the caller's.
bool SaveAllQXOptionsPairs(FCSettingsPairs* pairs, bool prefs);

/// SaveAllQXOptionsPairs' rewrite of stream's file (the stream stays the caller's and is closed
/// afterwards). false as above, and when stream is null.
bool SaveQXOptionsPairsToStream(FCTextFileStream* stream, FCSettingsPairs* pairs);
