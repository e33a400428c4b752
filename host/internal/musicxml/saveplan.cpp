#include "host/internal/musicxml/saveplan.h"

#include "host/internal/musicxml/directionsplices.h"
#include "host/internal/musicxml/musicxmlarchive.h"

#include <algorithm>

namespace tvxhost::musicxml {

SavePlan::SavePlan(const Document& document, const MusicXmlSource& source, bool archive, std::string member)
    : source_(source), member_(std::move(member)) {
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
    splices_ = MusicXmlWriter::PlanSplices(source.notes, current, &written_);
    // The directions a program added go in among the notes' attributes, in file order.
    const std::vector<Splice> directions = PlanDirectionSplices(document, source);
    if (!directions.empty()) {
        splices_.insert(splices_.end(), directions.begin(), directions.end());
        std::stable_sort(splices_.begin(), splices_.end(),
                         [](const Splice& a, const Splice& b) { return a.begin < b.begin; });
    }
    if (!archive)
        form_ = Form::Plain;
    else if (!source.IsArchive())
        form_ = Form::ArchiveNew;
    else
        form_ = splices_.empty() ? Form::ArchiveAsRead : Form::ArchiveReplaced;
}

bool SavePlan::WriteTo(ScoreOutput& out, const std::string& label, ScoreDigest* digest,
                       std::string* error) const {
    switch (form_) {
    case Form::Plain:
        // Streamed piece by piece: the score is never held whole a second time.
        return MusicXmlWriter::WriteSpliced(source_.scoreBytes, source_.encoding, splices_,
                                            [&](std::string_view piece) {
                                                digest->Add(piece);
                                                return out.Write(piece, error);
                                            });
    case Form::ArchiveAsRead:
        digest->Add(source_.scoreBytes);
        return out.Write(source_.archiveBytes, error);
    case Form::ArchiveReplaced:
    case Form::ArchiveNew: {
        // The archive is made in memory and written through the output like any score.
        const std::string score =
            MusicXmlWriter::ApplySplices(source_.scoreBytes, source_.encoding, splices_);
        digest->Add(score);
        std::string archive;
        const bool made =
            form_ == Form::ArchiveReplaced
                ? MusicXmlArchive::ReplaceMember(source_.archiveBytes, source_.member, score, &archive, error)
                : MusicXmlArchive::WriteNew(member_, score, &archive, error);
        if (!made) {
            *error = label + ": " + *error;
            return false;
        }
        return out.Write(archive, error);
    }
    }
    return false;
}

} // namespace tvxhost::musicxml
