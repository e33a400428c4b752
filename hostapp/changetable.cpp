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

// A row's cells go to a sink: into strings for a view, straight into the text for the command
// line (a large score's table is thousands of rows).
struct CellStrings {
    std::vector<std::string>* cells;
    void Cell(size_t column, std::string_view value) { (*cells)[column].assign(value); }
    void Transition(size_t column, std::string_view before, std::string_view after) {
        std::string& cell = (*cells)[column];
        cell.clear();
        if (before != after) {
            cell += before;
            cell += " -> ";
        }
        cell += after;
    }
};

struct TextLine {
    std::string* text;
    const Column* columns;
    void Cell(size_t column, std::string_view value) {
        *text += value;
        Pad(column, value.size());
    }
    void Transition(size_t column, std::string_view before, std::string_view after) {
        size_t used = after.size();
        if (before != after) {
            *text += before;
            *text += " -> ";
            used += before.size() + 4;
        }
        *text += after;
        Pad(column, used);
    }
    void Pad(size_t column, size_t used) {
        const size_t width = columns[column].width;
        if (width == 0) {
            *text += '\n';
        } else if (used < width) {
            text->append(width - used, ' ');
        }
    }
};

template <class Sink>
void RowCells(const tvxhost::Document& document, const tvxhost::FileUnits& units, const NoteChange& change,
              TableUnits tableUnits, Sink& sink) {
    const NoteRow& a = change.after;
    const NoteRow& b = change.before;
    sink.Cell(0, std::to_string(a.staff));
    if (tableUnits == TableUnits::Host) {
        sink.Cell(1, std::to_string(a.measure));
        sink.Cell(2, std::to_string(a.layer));
        sink.Cell(3, std::to_string(a.pos));
        sink.Cell(4, a.graceIndex < 0 ? std::string("-") : std::to_string(a.graceIndex));
        sink.Cell(5, std::to_string(a.note));
        sink.Transition(6, std::to_string(b.velocity), std::to_string(a.velocity));
        sink.Transition(7, std::to_string(b.start), std::to_string(a.start));
        sink.Transition(8, std::to_string(b.end), std::to_string(a.end));
        return;
    }
    const FileValues before = units.Spell(b.entry, b.noteId, b.velocity, b.start, b.end);
    const FileValues after = units.Spell(a.entry, a.noteId, a.velocity, a.start, a.end);
    const std::string pitch = a.pitch.Name();
    sink.Cell(1, a.number);
    sink.Cell(2, document.GetNotation().BeatText(a.measure, a.pos));
    sink.Cell(3, a.graceIndex < 0 ? std::string("-") : std::to_string(a.graceIndex + 1));
    sink.Cell(4, pitch.empty() ? std::string_view("-") : std::string_view(pitch));
    sink.Transition(5, before.dynamics, after.dynamics);
    sink.Transition(6, before.attack, after.attack);
    sink.Transition(7, before.release, after.release);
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
    if (row < changes_.size()) {
        CellStrings sink{cells};
        RowCells(document_, units_, changes_[row], tableUnits_, sink);
    }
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
    std::string text;
    text.reserve((changes_.size() + 2) * 80);
    text += Legend();
    text += '\n';
    TextLine line{&text, columns};
    for (size_t i = 0; i < ColumnCount(); ++i) {
        line.Cell(i, columns[i].header);
    }
    // Each row reads its note's text from the file as read, a few kilobytes past the row before:
    // asked for some rows ahead, it is there when the row is spelled.
    constexpr size_t kAhead = 16;
    for (size_t row = 0; row < changes_.size(); ++row) {
        if (tableUnits_ == TableUnits::File && row + kAhead < changes_.size()) {
            units_.Prefetch(changes_[row + kAhead].before.entry, changes_[row + kAhead].before.noteId);
        }
        RowCells(document_, units_, changes_[row], tableUnits_, line);
    }
    return text;
}

} // namespace tvxhostapp
