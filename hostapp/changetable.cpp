#include "hostapp/changetable.h"

namespace tvxhostapp {

using tvxhost::FileValues;
using tvxhost::NoteChange;
using tvxhost::NoteRow;

namespace {

struct Column {
    const char* header;
    size_t width; ///< 0: the last column, not padded
};

constexpr Column kHostColumns[] = {{"staff", 6}, {"measure", 8},   {"layer", 6},  {"pos", 7}, {"grace", 6},
                                   {"note", 5},  {"velocity", 16}, {"start", 16}, {"end", 0}};
constexpr Column kFileColumns[] = {{"staff", 6}, {"measure", 8},   {"beat", 7},    {"grace", 6},
                                   {"pitch", 7}, {"dynamics", 18}, {"attack", 16}, {"release", 0}};
// The columns of the three values, in either table, from the last one back.
constexpr size_t kValueColumns = 3;

constexpr char kHostLegend[] =
    "(velocity relative to the dynamics in force; pos, start and end in 1024ths of "
    "a quarter note; measures counted from 1)";
constexpr char kFileLegend[] =
    "(dynamics in percent; attack and release in divisions of a quarter note, as the file writes them)";

void Transition(std::string_view before, std::string_view after, std::string* cell) {
    cell->clear();
    if (before != after) {
        *cell += before;
        *cell += " -> ";
    }
    *cell += after;
}

void Transition(int before, int after, std::string* cell) {
    Transition(std::to_string(before), std::to_string(after), cell);
}

} // namespace

ChangeTable::ChangeTable(const tvxhost::Document& document, const tvxhost::FileUnits& units,
                         const std::vector<NoteChange>& changes, TableUnits tableUnits)
    : document_(document), units_(units), changes_(changes), tableUnits_(tableUnits) {}

std::string_view ChangeTable::Legend() const {
    return tableUnits_ == TableUnits::Host ? kHostLegend : kFileLegend;
}

size_t ChangeTable::ColumnCount() const {
    return tableUnits_ == TableUnits::Host ? std::size(kHostColumns) : std::size(kFileColumns);
}

std::string_view ChangeTable::Header(size_t column) const {
    if (column >= ColumnCount()) {
        return {};
    }
    return tableUnits_ == TableUnits::Host ? kHostColumns[column].header : kFileColumns[column].header;
}

void ChangeTable::Cells(size_t row, std::vector<std::string>* cells) const {
    cells->resize(ColumnCount());
    if (row >= changes_.size()) {
        return;
    }
    const NoteRow& a = changes_[row].after;
    const NoteRow& b = changes_[row].before;
    std::vector<std::string>& c = *cells;
    c[0] = std::to_string(a.staff);
    if (tableUnits_ == TableUnits::Host) {
        c[1] = std::to_string(a.measure);
        c[2] = std::to_string(a.layer);
        c[3] = std::to_string(a.pos);
        c[4] = a.graceIndex < 0 ? std::string("-") : std::to_string(a.graceIndex);
        c[5] = std::to_string(a.note);
        Transition(b.velocity, a.velocity, &c[6]);
        Transition(b.start, a.start, &c[7]);
        Transition(b.end, a.end, &c[8]);
        return;
    }
    const FileValues before = units_.Spell(b.entry, b.noteId, b.velocity, b.start, b.end);
    const FileValues after = units_.Spell(a.entry, a.noteId, a.velocity, a.start, a.end);
    c[1] = a.number;
    c[2] = document_.GetNotation().BeatText(a.measure, a.pos);
    c[3] = a.graceIndex < 0 ? std::string("-") : std::to_string(a.graceIndex + 1);
    c[4] = a.pitch.Name();
    if (c[4].empty()) {
        c[4] = "-";
    }
    Transition(before.dynamics, after.dynamics, &c[5]);
    Transition(before.attack, after.attack, &c[6]);
    Transition(before.release, after.release, &c[7]);
}

bool ChangeTable::Changed(size_t row, size_t column) const {
    const size_t columns = ColumnCount();
    if (row >= changes_.size() || column >= columns || column + kValueColumns < columns) {
        return false;
    }
    const NoteRow& a = changes_[row].after;
    const NoteRow& b = changes_[row].before;
    switch (columns - column) {
    case 3:
        return a.velocity != b.velocity;
    case 2:
        return a.start != b.start;
    default:
        return a.end != b.end;
    }
}

std::string ChangeTable::Text() const {
    const Column* columns = tableUnits_ == TableUnits::Host ? kHostColumns : kFileColumns;
    const size_t count = ColumnCount();
    std::string text;
    text.reserve((changes_.size() + 2) * 80);
    text += Legend();
    text += '\n';
    const auto cell = [&text](std::string_view value, size_t width) {
        text += value;
        if (width == 0) {
            text += '\n';
        } else if (value.size() < width) {
            text.append(width - value.size(), ' ');
        }
    };
    for (size_t i = 0; i < count; ++i) {
        cell(columns[i].header, columns[i].width);
    }
    // Each row reads its note's text from the file as read, a few kilobytes past the row before:
    // asked for some rows ahead, it is there when the row is spelled.
    constexpr size_t kAhead = 16;
    std::vector<std::string> cells;
    for (size_t row = 0; row < changes_.size(); ++row) {
        if (tableUnits_ == TableUnits::File && row + kAhead < changes_.size()) {
            units_.Prefetch(changes_[row + kAhead].before.entry, changes_[row + kAhead].before.noteId);
        }
        Cells(row, &cells);
        for (size_t i = 0; i < count; ++i) {
            cell(cells[i], columns[i].width);
        }
    }
    return text;
}

} // namespace tvxhostapp
