// A key=value settings file shared by several plug-ins, held as the bytes it was read as, so that
// a rewrite gives back every line it was not asked to change exactly as it was.
#pragma once

#include "tolvexframework/core/fcbase.h"
#include "tolvexframework/settings/fcfilestream.h"
#include "tolvexframework/settings/fcsettingspairs.h"

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

/// The text of a settings file and the changes stored into it, kept beside it until it is written.
///
/// A line ends at a line feed, a carriage return, a carriage return and line feed, or the end of
/// the file (FCTextFileStream reads an empty line between a carriage return and its line feed,
/// which is no pair, so both give the same pairs). A line is a pair as
/// FCStrings::CreateSettingsPairs reads one: a "=" after its first byte; the key before the first
/// "=", the value after it, both trimmed of spaces, tabs, carriage returns and line feeds. Keys
/// are matched as FCSettingsPairs::FindKey matches them (A to Z without regard to case, up to a
/// zero byte), and the first pair of a key is the one read and changed.
///
/// A written file holds every line that was not changed byte for byte, its line end included,
/// whatever it holds: lines that are no pair, blanks around keys and values, bytes that are not
/// UTF-8, zero bytes, lines of any length, a last line without a line end. A changed line is its
/// key as the file spells it, "=", the new value and the line's own line end. Pairs of keys the
/// file lacks follow its last line, each ended like the file's last line that has a line end ("\n"
/// when none has); a last line without a line end first gets that line end.
///
/// Every operation walks the text at most once, so reading, looking up keys and storing them take
/// time linear in the file's size, however long its lines or many its pairs, and the object holds
/// about the file's size. Main thread only, like the streams.
class FCSettingsFile : public __FCBase {
public:
    FCSettingsFile() = default;
    ~FCSettingsFile() override = default;

    /// Takes what is left of the stream's file (opened with OpenRead) to its end as the text,
    /// dropping any text and changes held before. false, with the text empty, when stream is null,
    /// no file is open for reading, or a read fails before the end.
    bool ReadFromStream(FCFileStream* stream);

    /// Size of the text read, in bytes.
    size_t GetSize() const { return _text.size(); }

    /// A new collection, owned by the caller, holding for each of the count keys that the file has
    /// (its stored changes included) the first pair with that key: in file order, then the pairs
    /// stored as new in the order they were stored. Null keys, and keys the file lacks, give no
    /// pair; a key given twice gives one. Null keys with count > 0: an empty collection.
    FCSettingsPairs* CreatePairsForKeys(const char* const* keys, int count);

    /// A new collection, owned by the caller, of every pair in file order with the stored changes,
    /// duplicates included: what FCTextFileStream::ReadStrings and FCStrings::CreateSettingsPairs
    /// give for the file a write would make. It holds an object per pair, which a collection grows
    /// room for ten at a time: for files of ordinary size; CreatePairsForKeys costs what the file
    /// costs.
    FCSettingsPairs* CreateAllPairs();

    /// Stores each pair's value under its key, in collection order (null slots skipped; a later
    /// pair of a key overrides an earlier one). The first line with the key takes the value: it
    /// stays as it is when its value already is exactly that text, else it becomes a changed line.
    /// A key the file lacks becomes a new pair, its key trimmed, its value as given. false, with
    /// nothing stored, when pairs is null or a pair could not be read back as the same pair: a key
    /// that trims to nothing or holds "=", a carriage return or a line feed, or a value that holds
    /// a carriage return or a line feed. Blanks at the ends of a value are written but, as in any
    /// pair, not read back.
    bool StorePairs(FCSettingsPairs* pairs);

    /// Writes the text with the stored changes to the stream's open file (OpenWrite) or
    /// replacement (OpenReplace); the stream is not closed or committed. false when stream is null
    /// or a write fails.
    bool WriteToStream(FCFileStream* stream) const;

private:
    /// A changed line: where its content ends in the text, and the content it has now (its line
    /// end stays as read).
    struct Change {
        size_t contentEnd = 0;
        std::string content;
    };
    struct NewPair {
        std::string key;
        std::string value;
    };

    /// Calls visit(start, contentEnd, content) for every line of the text in order, content as it
    /// is now (changed or as read); visit answers false to end the walk.
    template <class Visit> void _WalkLines(Visit visit) const;

    std::string _text;
    /// Changed lines by the offset where they start in the text.
    std::map<size_t, Change> _changed;
    std::vector<NewPair> _new;
    /// Index into _new by the key's match form.
    std::unordered_map<std::string, size_t> _newByKey;
    /// The line end new pairs take.
    std::string _lineEnd = "\n";
};
