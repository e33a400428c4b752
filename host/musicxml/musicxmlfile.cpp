#include "host/musicxml/musicxmlfile.h"

#include "host/host.h"
#include "host/internal/documentstate.h"
#include "host/internal/musicxml/importedscore.h"
#include "host/internal/musicxml/musicxmlarchive.h"
#include "host/internal/musicxml/musicxmlreader.h"
#include "host/internal/musicxml/musicxmlsource.h"
#include "host/internal/musicxml/musicxmlwriter.h"
#include "host/internal/musicxml/saveplan.h"
#include "host/internal/musicxml/scoredigest.h"
#include "host/internal/musicxml/scorelimits.h"
#include "host/internal/musicxml/scoreoutput.h"
#include "host/internal/musicxml/textencoding.h"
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
using musicxml::NoteSource;
using musicxml::ScoreLimits;
using musicxml::TextEncoding;

namespace {

bool EndsWithMxl(const std::string& path) {
    if (path.size() < 4)
        return false;
    // Letter case does not matter: "Song.MXL" counts as an archive path too. The cast below is
    // needed because tolower is undefined for negative char values.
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
                if (score.ids.empty()) { // a score without note ids: nothing to keep
                    notation.SetNote(entnum, note.noteID, facts);
                } else {
                    const uint32_t idBegin = index == 0 ? 0 : score.idEnds[index - 1];
                    notation.SetNote(
                        entnum, note.noteID, facts,
                        std::string_view(score.ids).substr(idBegin, score.idEnds[index] - idBegin));
                }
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
    source->tempi = std::move(score.tempoSources);
    document.State().musicXmlSource = std::move(source);
    result.document = &document;
    result.warnings = std::move(score.warnings);
    return result;
}

bool HasMusicXmlSource(const Document& document) {
    return document.State().musicXmlSource != nullptr;
}

namespace {

// Writes the document's plan through the output and fills the receipt (but its file).
bool Save(const Document& document, musicxml::ScoreOutput& out, bool archive, const std::string& member,
          const std::string& label, std::string* error, SaveReceipt* receipt) {
    std::string scratch;
    std::string& why = error != nullptr ? *error : scratch;
    const std::shared_ptr<const MusicXmlSource> source = document.State().musicXmlSource;
    if (!source) {
        why = label + ": the document was not read from a MusicXML file, so there is no file to write back";
        return false;
    }
    const musicxml::SavePlan plan(document, *source, archive, member);
    musicxml::ScoreDigest digest;
    if (!out.Open(&why) || !plan.WriteTo(out, label, &digest, &why) || !out.Finish(&why))
        return false;
    if (receipt != nullptr) {
        receipt->path = label;
        receipt->file = nullptr;
        receipt->scoreSize = digest.Size();
        receipt->scoreDigest = digest.Finish();
        receipt->notes.clear();
        receipt->notes.reserve(plan.Written().size());
        for (const musicxml::WrittenNote& note : plan.Written())
            receipt->notes.push_back(
                SavedNote{note.note->entnum, note.note->noteID,
                          PerfValues{note.held.start, note.held.end, note.held.velocity, 0},
                          PerfValues{note.readBack.start, note.readBack.end, note.readBack.velocity, 0}});
    }
    return true;
}

} // namespace

bool SaveMusicXml(const Document& document, const std::string& path, std::string* error, SaveReceipt* receipt,
                  const tvxutil::FileStamp* expected) {
    // A plain score packed for the first time: the member is named after the file.
    const std::string base = path.substr(path.find_last_of('/') + 1);
    const bool archive = EndsWithMxl(path);
    const std::string member = archive ? base.substr(0, base.size() - 4) + ".musicxml" : std::string();
    musicxml::FileOutput out(path);
    if (expected != nullptr)
        out.ExpectUnchanged(*expected);
    if (receipt != nullptr)
        receipt->changedOnDisk = false;
    if (!Save(document, out, archive, member, path, error, receipt)) {
        if (receipt != nullptr)
            receipt->changedOnDisk = out.TargetChanged();
        return false;
    }
    if (receipt != nullptr) {
        receipt->file = std::make_shared<const tvxutil::FileHandle>(out.TakeCommitted());
        receipt->stamp = out.CommittedStamp();
    }
    return true;
}

bool SaveMusicXmlToStream(const Document& document, int fd, bool archive, const std::string& label,
                          std::string* error, SaveReceipt* receipt) {
    musicxml::StreamOutput out(fd, label);
    return Save(document, out, archive, "score.musicxml", label, error, receipt);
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
    musicxml::ScoreDigest digest;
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
        digest = musicxml::ScoreDigest();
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
