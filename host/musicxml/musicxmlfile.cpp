#include "host/musicxml/musicxmlfile.h"

#include "host/host.h"
#include "host/internal/documentstate.h"
#include "host/internal/musicxml/importedscore.h"
#include "host/internal/musicxml/musicxmlarchive.h"
#include "host/internal/musicxml/musicxmlreader.h"
#include "host/internal/musicxml/musicxmlsource.h"
#include "host/internal/musicxml/musicxmlwriter.h"
#include "host/internal/musicxml/scorelimits.h"
#include "host/internal/musicxml/textencoding.h"
#include "util/atomicfile.h"
#include "util/regularfile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace tvxhost {

using musicxml::ImportedScore;
using musicxml::MusicXmlArchive;
using musicxml::MusicXmlReader;
using musicxml::MusicXmlSource;
using musicxml::MusicXmlWriter;
using musicxml::NoteSource;
using musicxml::NoteValues;
using musicxml::ScoreLimits;
using musicxml::TextEncoding;

namespace {

// A fast 64-bit digest of a text given in pieces, to tell whether a file holds the bytes that were
// written: a mixer over 8-byte words in four independent lanes, so that the multiplications of a
// 32-byte block overlap instead of waiting on each other. Not for untrusted comparison; a
// read-back needs no more.
class ScoreDigest {
public:
    void Add(std::string_view text) {
        size_ += text.size();
        if (held_ > 0) {
            const size_t take = std::min(text.size(), kBlock - held_);
            std::memcpy(block_ + held_, text.data(), take);
            held_ += take;
            text.remove_prefix(take);
            if (held_ < kBlock)
                return;
            MixBlock(block_);
            held_ = 0;
        }
        for (; text.size() >= kBlock; text.remove_prefix(kBlock))
            MixBlock(text.data());
        std::memcpy(block_, text.data(), text.size());
        held_ = text.size();
    }
    uint64_t Finish() const {
        uint64_t h = size_;
        for (const uint64_t lane : lanes_)
            h = Mixed(h, lane);
        char tail[kBlock] = {};
        std::memcpy(tail, block_, held_);
        for (size_t k = 0; k < kBlock; k += 8)
            h = Mixed(h, Word(tail + k));
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 29);
    }
    uint64_t Size() const { return size_; }

private:
    static constexpr size_t kBlock = 32;
    static uint64_t Word(const char* bytes) {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        return word;
    }
    static uint64_t Mixed(uint64_t h, uint64_t word) {
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    }
    void MixBlock(const char* bytes) {
        for (size_t k = 0; k < 4; ++k)
            lanes_[k] = Mixed(lanes_[k], Word(bytes + 8 * k));
    }
    uint64_t lanes_[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                          0x27D4EB2F165667C5ull};
    uint64_t size_ = 0;
    char block_[kBlock] = {};
    size_t held_ = 0;
};

uint64_t DigestOf(std::string_view text) {
    ScoreDigest digest;
    digest.Add(text);
    return digest.Finish();
}

bool EndsWithMxl(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".mxl";
}

// Builds the host document from a converted score; false (with the host's reason) when the host
// refuses any of it.
bool BuildDocument(Document& document, const ImportedScore& score, std::vector<NoteSource>& notes,
                   std::string* error) {
    for (size_t i = 0; i < score.staffNames.size(); ++i) {
        if (document.AddStaff(score.staffNames[i]) != int16_t(i + 1)) {
            *error = "the host refused staff " + std::to_string(i + 1);
            return false;
        }
    }
    for (const musicxml::ImportedGroup& group : score.groups)
        if (document.AddGroup(group.firstStaff, group.lastStaff, group.rawName, group.value) == 0) {
            *error = "the host refused a group";
            return false;
        }
    document.SetMeasureCount(score.measureCount);
    Notation& notation = document.GetNotation();
    for (size_t i = 0; i < score.measures.size(); ++i) {
        notation.SetMeasureNumber(int(i + 1), score.measures[i].number);
        notation.SetTime(int(i + 1), score.measures[i].time);
        notation.SetLength(int(i + 1), score.measures[i].length);
        notation.SetForm(int(i + 1), score.measures[i].form);
        notation.SetImplicit(int(i + 1), score.measures[i].implicit);
    }
    for (const TempoMark& mark : score.tempi)
        notation.SetTempo(mark);
    for (const RehearsalMark& mark : score.rehearsals)
        notation.SetRehearsal(mark);
    for (size_t i = 0; i < score.sounds.size(); ++i)
        notation.SetSound(int16_t(i + 1), score.sounds[i]);
    NewEntry added; // one for all, so that its note list is not made anew for every entry
    for (const musicxml::ImportedFrame& frame : score.frames) {
        for (const musicxml::ImportedEntry& entry : frame.entries) {
            added.pos = entry.pos;
            added.duration = entry.duration;
            added.actual = entry.actual;
            added.rest = entry.rest;
            added.grace = entry.grace;
            added.performance = false;
            added.notes.clear();
            for (size_t k = 0; k < entry.noteCount; ++k) {
                added.notes.push_back(NewNote{int16_t(k + 1), 0, 0});
                // Flagged when made, so that its records need not rewrite the frame.
                added.performance = added.performance || notes[entry.firstNote + k].hadRecord;
            }
            std::string why;
            int32_t entnum = document.AddEntry(frame.staff, frame.measure, frame.layer, added, &why);
            if (entnum == 0) {
                *error = "the host refused an entry of staff " + std::to_string(frame.staff) + ", measure " +
                         std::to_string(frame.measure) + ": " + why;
                return false;
            }
            for (size_t k = 0; k < entry.noteCount; ++k) {
                NoteSource& note = notes[entry.firstNote + k];
                note.entnum = entnum;
                note.noteID = int16_t(k + 1);
                const tvxutil::Rational& base = note.dynamicsBase;
                const size_t index = entry.firstNote + k;
                NoteFacts facts = score.facts[index];
                facts.dynamics = double(base.Num()) / double(base.Den());
                const uint32_t idBegin = index == 0 ? 0 : score.idEnds[index - 1];
                notation.SetNote(entnum, note.noteID, facts,
                                 std::string_view(score.ids).substr(idBegin, score.idEnds[index] - idBegin));
                if (note.hadRecord && !document.SetPerformance(entnum, note.noteID,
                                                               PerfValues{note.read.start, note.read.end,
                                                                          note.read.velocity, 0})) {
                    *error = "the host refused the performance data of an entry of staff " +
                             std::to_string(frame.staff) + ", measure " + std::to_string(frame.measure);
                    return false;
                }
            }
        }
    }
    // An imported document plays back as recorded: human playback off.
    document.SetHumanPlaybackStyle(1);
    return true;
}

} // namespace

LoadResult LoadMusicXml(const std::string& path) {
    LoadResult result;
    std::string bytes;
    tvxutil::FileStamp stamp;
    if (!tvxutil::ReadRegularFile(path, ScoreLimits::kMaxBytes, &bytes, &result.error, &stamp))
        return result;
    result = LoadMusicXmlBytes(std::move(bytes), path);
    result.stamp = stamp;
    return result;
}

LoadResult LoadMusicXmlBytes(std::string bytes, const std::string& label) {
    LoadResult result;
    if (bytes.size() > ScoreLimits::kMaxBytes) {
        result.error = label + ": " + std::to_string(bytes.size()) + " bytes, more than the limit of " +
                       tvxutil::SizeText(ScoreLimits::kMaxBytes);
        return result;
    }
    auto source = std::make_shared<MusicXmlSource>();
    std::string scoreLabel = label;
    result.archive = MusicXmlArchive::IsArchive(bytes);
    if (result.archive) {
        std::string why;
        if (!MusicXmlArchive::ReadScore(bytes, &source->member, &source->scoreBytes, &why)) {
            result.error = label + ": " + why;
            return result;
        }
        source->archiveBytes = std::move(bytes);
        scoreLabel = label + " (" + source->member + ")";
    } else {
        source->scoreBytes = std::move(bytes);
    }

    // A score in another encoding than UTF-8 is read through its UTF-8 form and written back in
    // its own; the notes' offsets count the file's own bytes.
    std::string why;
    if (!musicxml::DetectTextEncoding(source->scoreBytes, &source->encoding, &why)) {
        result.error = scoreLabel + ":1: " + why;
        return result;
    }
    ImportedScore score;
    MusicXmlReader reader(scoreLabel);
    if (!reader.Read(source->scoreBytes, source->encoding, &score, &source->notes)) {
        result.error = reader.Error();
        return result;
    }

    Host& host = Host::Instance();
    Document* previous = host.CurrentDocument();
    Document& document = host.NewDocument();
    if (!BuildDocument(document, score, source->notes, &why)) {
        host.CloseDocument(document.Id());
        if (previous != nullptr)
            host.SetCurrentDocument(previous->Id());
        result.error = scoreLabel + ": " + why;
        return result;
    }
    document.State().musicXmlSource = std::move(source);
    result.document = &document;
    result.warnings = std::move(score.warnings);
    return result;
}

bool HasMusicXmlSource(const Document& document) {
    return document.State().musicXmlSource != nullptr;
}

bool SaveMusicXml(const Document& document, const std::string& path, std::string* error, SaveReceipt* receipt,
                  const tvxutil::FileStamp* expected) {
    if (receipt != nullptr)
        receipt->changedOnDisk = false;
    std::string scratch;
    std::string& why = error != nullptr ? *error : scratch;
    const std::shared_ptr<const MusicXmlSource> source = document.State().musicXmlSource;
    if (!source) {
        why = path + ": the document was not read from a MusicXML file, so there is no file to write back";
        return false;
    }

    // A note whose entry or note is gone keeps its attributes as read.
    auto current = [&document](const NoteSource& note) {
        const EXENTRY* entry = document.FindEntry(note.entnum);
        if (entry == nullptr)
            return note.read;
        std::optional<PerfValues> values = document.Performance(note.entnum, note.noteID);
        bool hasNote = false;
        for (int i = 0; i < entry->numNotes && i < FX_MAX_ENTRY_NOTES; ++i)
            hasNote = hasNote || entry->notes[i].noteID == note.noteID;
        if (!hasNote)
            return note.read;
        return values ? NoteValues{values->startTime, values->endTime, values->velocity} : NoteValues{};
    };
    std::vector<musicxml::WrittenNote> written;
    std::vector<musicxml::Splice> splices = MusicXmlWriter::PlanSplices(source->notes, current, &written);
    // What the score text written is: its digest for the receipt.
    auto noteScore = [receipt](std::string_view score) {
        if (receipt != nullptr) {
            receipt->scoreSize = score.size();
            receipt->scoreDigest = DigestOf(score);
        }
    };

    tvxutil::AtomicFile file(path);
    if (expected != nullptr)
        file.ExpectUnchanged(*expected);
    if (!file.Open(&why))
        return false;
    if (EndsWithMxl(path)) {
        if (source->IsArchive() && splices.empty()) {
            noteScore(source->scoreBytes);
            if (!file.Write(source->archiveBytes, &why))
                return false;
        } else {
            std::string score = MusicXmlWriter::ApplySplices(source->scoreBytes, source->encoding, splices);
            noteScore(score);
            // The archive is made in memory and written through the replacement, like any score.
            std::string archive;
            if (source->IsArchive()) {
                if (!MusicXmlArchive::ReplaceMember(source->archiveBytes, source->member, score, &archive,
                                                    &why)) {
                    why = path + ": " + why;
                    return false;
                }
            } else {
                // A plain score packed for the first time: the member is named after the file.
                std::string base = path.substr(path.find_last_of('/') + 1);
                std::string member = base.substr(0, base.size() - 4) + ".musicxml";
                if (!MusicXmlArchive::WriteNew(member, score, &archive, &why)) {
                    why = path + ": " + why;
                    return false;
                }
            }
            if (!file.Write(archive, &why))
                return false;
        }
    } else {
        // Written in pieces through one buffer, never held whole a second time.
        ScoreDigest digest;
        std::string buffer;
        buffer.reserve(1 << 20);
        const auto flush = [&] {
            const bool written = file.Write(buffer, &why);
            buffer.clear();
            return written;
        };
        const bool written = MusicXmlWriter::WriteSpliced(
            source->scoreBytes, source->encoding, splices, [&](std::string_view piece) {
                digest.Add(piece);
                if (buffer.size() + piece.size() > buffer.capacity() && !flush())
                    return false;
                if (piece.size() >= buffer.capacity())
                    return file.Write(piece, &why);
                buffer += piece;
                return true;
            });
        if (!written || !flush())
            return false;
        if (receipt != nullptr) {
            receipt->scoreSize = digest.Size();
            receipt->scoreDigest = digest.Finish();
        }
    }
    if (!file.Commit(&why)) {
        if (receipt != nullptr)
            receipt->changedOnDisk = file.TargetChanged();
        return false;
    }
    if (receipt != nullptr) {
        receipt->path = path;
        receipt->stamp = file.CommittedStamp();
        receipt->file = std::make_shared<const tvxutil::FileHandle>(file.TakeCommitted());
        receipt->notes.clear();
        receipt->notes.reserve(written.size());
        for (const musicxml::WrittenNote& note : written)
            receipt->notes.push_back(
                SavedNote{note.note->entnum, note.note->noteID,
                          PerfValues{note.held.start, note.held.end, note.held.velocity, 0},
                          PerfValues{note.readBack.start, note.readBack.end, note.readBack.velocity, 0}});
    }
    return true;
}

bool ReadBackMusicXml(const SaveReceipt& receipt, std::vector<SavedNote>* differences, std::string* error) {
    std::string scratch;
    std::string& why = error != nullptr ? *error : scratch;
    // The file this save committed, read from its start whatever has been done at its path since;
    // a receipt made by hand names only the path.
    tvxutil::FileHandle opened;
    int fd = receipt.file != nullptr ? receipt.file->Fd() : -1;
    if (fd < 0) {
        uint64_t size = 0;
        if (!tvxutil::OpenRegularFile(receipt.path, &opened, &size, &why))
            return false;
        fd = opened.Fd();
    }
    // A plain score is digested as it is read, a buffer at a time; an archive is read whole and
    // its score member digested.
    ScoreDigest digest;
    std::string archive;
    bool isArchive = false;
    bool first = true;
    if (!tvxutil::ReadPieces(
            fd, receipt.path,
            [&](std::string_view piece) {
                isArchive = isArchive || (first && MusicXmlArchive::IsArchive(piece));
                first = false;
                if (isArchive)
                    archive += piece;
                else
                    digest.Add(piece);
                return true;
            },
            &why))
        return false;
    if (isArchive) {
        std::string member, score;
        if (!MusicXmlArchive::ReadScore(archive, &member, &score, &why)) {
            why = receipt.path + ": " + why;
            return false;
        }
        digest = ScoreDigest();
        digest.Add(score);
    }
    if (digest.Size() != receipt.scoreSize || digest.Finish() != receipt.scoreDigest) {
        why = receipt.path + ": the file does not hold the score that was written";
        return false;
    }
    if (differences != nullptr) {
        differences->clear();
        for (const SavedNote& note : receipt.notes)
            if (note.held != note.written)
                differences->push_back(note);
    }
    return true;
}

} // namespace tvxhost
