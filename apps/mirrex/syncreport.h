// What a sync prints: the edits, the file written, the notes changed (before and after) and a
// summary per target staff; in the file's units by default (measure numbers, beats, pitch names,
// dynamics in percent, attack and release in divisions), the host's on request. The JSON form
// holds both and is what a run over several files hands from each worker to the program that
// started it (batchrun.h).
//
// The outcome views the host's document, so these run on the main thread while it is open.
#pragma once

#include "apps/mirrex/syncrun.h"
#include "hostapp/changetable.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace mirrex {

/// The units of the reports: the file's (the default) or the host's.
using Units = tvxhostapp::TableUnits;

/// Reads "file" or "host"; false for anything else.
bool ParseUnits(const std::string& text, Units* units);

/// The report as text. summaryOnly leaves out the table of changed notes. Prints nothing for a run
/// that was refused or failed (its message goes to standard error).
void PrintTextReport(const SyncOutcome& outcome, Units units, bool summaryOnly, std::ostream& out);

/// The report as one JSON object on one line (without a line break), both units in every
/// changed note. The changes are written straight into the text: a sync of a large score reports
/// thousands of notes.
std::string JsonReport(const SyncOutcome& outcome);

/// "written: FILE" (or "score not saved (no -o)" for a preview) and "12 notes changed", a line each.
void PrintWrittenAndCount(const std::string& written, size_t changes, std::ostream& out);

/// The table of changed notes, before and after (hostapp's ChangeTable), with its legend.
void PrintChanges(const tvxhost::Document& document, const tvxhost::FileUnits& fileUnits,
                  const std::vector<tvxhost::NoteChange>& changes, Units units, std::ostream& out);

/// The report on one line with the changed notes as its last member, "changes": an array, each
/// note with its place in both units and its values before and after in both; empty without a
/// document (a run that failed before it changed anything). The changes are written straight into
/// the text, as a run over a large score reports thousands of notes. Names come from files: a byte
/// that is not UTF-8 is shown as U+FFFD rather than refused.
std::string JsonWithChanges(const nlohmann::ordered_json& report, const tvxhost::Document* document,
                            const tvxhost::FileUnits* fileUnits,
                            const std::vector<tvxhost::NoteChange>& changes);

/// A text as JSON, null when it is empty.
nlohmann::ordered_json TextOrNull(const std::string& text);

/// A decimal text ("112.22", "-1", "4") as a JSON number: whole numbers as integers.
nlohmann::ordered_json DecimalNumber(const std::string& text);

} // namespace mirrex
