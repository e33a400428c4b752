// The table of the notes an edit changed, before and after, as every host program shows it: mirrex
// prints it after a sync or a shaping, the workbench's change panel shows its cells. In the file's
// units (the file's measure numbers, beats, pitch names, dynamics in percent, attack and release in
// the divisions of a quarter in force) or in the host's (ordinals, positions, velocity steps over
// the dynamics in force, 1024ths of a quarter). A value that changed reads "before -> after", one
// that did not stands alone.
//
// A view: the document, its file units and the changes must outlive the table. Main thread only,
// like the document.
#pragma once

#include "host/document.h"
#include "host/musicxml/fileunits.h"
#include "host/noterows.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tvxhostapp {

enum class TableUnits { File, Host };

class ChangeTable {
public:
    ChangeTable(const tvxhost::Document& document, const tvxhost::FileUnits& units,
                const std::vector<tvxhost::NoteChange>& changes, TableUnits tableUnits);

    /// What the columns count, in parentheses: "(dynamics in percent; ...)".
    std::string_view Legend() const;
    size_t ColumnCount() const;
    std::string_view Header(size_t column) const;
    size_t RowCount() const { return changes_.size(); }
    /// The cells of a row (ColumnCount of them), into *cells, whose strings are reused.
    void Cells(size_t row, std::vector<std::string>* cells) const;
    /// Whether a row's cell is a value that changed.
    bool Changed(size_t row, size_t column) const;

    /// The legend and the table as text, a line each, every column but the last padded to its
    /// width: what the command line prints. Built at once: a large score changes thousands of notes.
    std::string Text() const;

private:
    const tvxhost::Document& document_;
    const tvxhost::FileUnits& units_;
    const std::vector<tvxhost::NoteChange>& changes_;
    TableUnits tableUnits_;
};

} // namespace tvxhostapp
