#include "apps/mirrex/editedscore.h"

#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/scorefiles.h"
#include "util/utf.h"

#include <iostream>

namespace mirrex {

using tvxhost::NoteChange;
using tvxhost::NoteRow;

// "staff 2 (Alto), measure 4, beat 1, C#4": a note as a musician finds it.
std::string NotePlace(const EditedScore& outcome, const NoteRow& note) {
    const size_t line = size_t(note.slot - 1);
    std::string text = "staff " + std::to_string(note.staff);
    if (line < outcome.staffLines.size() && !outcome.staffLines[line].empty()) {
        text += " (" + outcome.staffLines[line] + ")";
    }
    text += ", measure " + std::string(note.number) + ", beat " +
            outcome.document->GetNotation().BeatText(note.measure, note.pos);
    if (note.grace) {
        text += " (grace note " + std::to_string(note.graceIndex + 1) + ")";
    }
    const std::string pitch = note.pitch.Name();
    return pitch.empty() ? text : text + ", " + pitch;
}

// Velocities the file spells otherwise than they will play: dynamics above what MIDI plays,
// and dynamics below 0, which the file holds as 0.
void WarnAboutDynamics(const EditedScore& outcome) {
    using Range = tvxhost::FileUnits::Range;
    size_t above = 0, below = 0;
    const NoteChange* firstAbove = nullptr;
    const NoteChange* firstBelow = nullptr;
    for (const NoteChange& change : outcome.changes) {
        if (change.before.velocity == change.after.velocity) {
            continue; // the attribute stays as it was
        }
        const NoteRow& n = change.after;
        const Range range = outcome.units->DynamicsRange(n.entry, n.noteId, n.velocity);
        if (range == Range::AboveMidi && above++ == 0) {
            firstAbove = &change;
        }
        if (range == Range::BelowZero && below++ == 0) {
            firstBelow = &change;
        }
    }
    const auto notes = [&outcome](size_t count) {
        return std::to_string(count) + (count == 1 ? " note" : " notes") +
               (outcome.written.empty() ? " would get"
                : count == 1            ? " gets"
                                        : " get");
    };
    if (above > 0) {
        std::cerr << "mirrex: warning: " << ScoreLabel(outcome.file) << ": " << notes(above)
                  << " dynamics above 141.11 percent, louder than MIDI can play (velocity 127); first: "
                  << NotePlace(outcome, firstAbove->after) << ", dynamics "
                  << outcome.units
                         ->Spell(firstAbove->after.entry, firstAbove->after.noteId,
                                 firstAbove->after.velocity, firstAbove->after.start, firstAbove->after.end)
                         .dynamics
                  << '\n';
    }
    if (below > 0) {
        std::cerr << "mirrex: warning: " << ScoreLabel(outcome.file) << ": " << notes(below)
                  << " dynamics below 0 percent, which the file holds as 0; first: "
                  << NotePlace(outcome, firstBelow->after) << ", velocity " << firstBelow->after.velocity
                  << " over dynamics " << firstBelow->after.dynamics << '\n';
    }
}

// The read-back found notes that read back as other values than the document holds. Clamped
// dynamics were named already; anything else is named here, so the user is not left believing
// the file has the values reported.
void WarnWhereTheFileDiffers(const EditedScore& outcome, const std::vector<tvxhost::SavedNote>& differences) {
    std::vector<const tvxhost::SavedNote*> unexplained;
    std::vector<const NoteRow*> where;
    for (const tvxhost::SavedNote& note : differences) {
        const NoteRow* row = nullptr;
        for (const NoteChange& change : outcome.changes) {
            if (change.after.entry == note.entnum && change.after.noteId == note.noteID) {
                row = &change.after;
                break;
            }
        }
        const bool onlyVelocity =
            note.held.startTime == note.written.startTime && note.held.endTime == note.written.endTime;
        if (row != nullptr && onlyVelocity &&
            outcome.units->Spell(row->entry, row->noteId, row->velocity, row->start, row->end).belowZero) {
            continue;
        }
        unexplained.push_back(&note);
        where.push_back(row);
    }
    if (unexplained.empty()) {
        return;
    }
    const auto values = [](const tvxhost::PerfValues& v) {
        return "velocity " + std::to_string(v.velocity) + ", start " + std::to_string(v.startTime) +
               ", end " + std::to_string(v.endTime);
    };
    const tvxhost::SavedNote& first = *unexplained.front();
    std::cerr << "mirrex: warning: " << tvxutil::EscapeBadUtf8(outcome.written) << ": " << unexplained.size()
              << (unexplained.size() == 1 ? " note reads" : " notes read")
              << " back otherwise than reported, as the file cannot spell the values; first: "
              << (where.front() != nullptr
                      ? NotePlace(outcome, *where.front())
                      : "entry " + std::to_string(first.entnum) + ", note ID " + std::to_string(first.noteID))
              << ": " << values(first.held) << " reads back as " << values(first.written) << '\n';
}

int SaveEditedScore(EditedScore& score, const std::string& output, bool backup, bool archive,
                    std::string* error) {
    score.written = output;
    WarnAboutDynamics(score);
    if (output.empty()) {
        return kExitOk;
    }
    std::vector<tvxhost::SavedNote> differences;
    const int status = SaveScore(*score.document, output, backup, archive, &differences, error);
    if (status != kExitOk) {
        score.written.clear();
        return status;
    }
    WarnWhereTheFileDiffers(score, differences);
    return kExitOk;
}

} // namespace mirrex
