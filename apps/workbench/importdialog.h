// The dialog of File > Import Performance: the MIDI file of the take (typed, or chosen with
// Choose...), the staves it plays (checked in the score's staff list; those of the selection, or
// every staff, to begin with), the pass through a repeat to write, and what to write (velocity,
// start and end, the player's tempo, the pedal). Setup() gives what was chosen; Align is refused
// without a file or a staff.
//
// Modal; owned by its parent while it lives. Main thread only.
#pragma once

#include "apps/workbench/importsession.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace workbench {

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    /// lines: the staff list, slot 1 first; checked: the slots checked at first (none: all).
    ImportDialog(const std::vector<std::string>& lines, const std::vector<int16_t>& checked,
                 QWidget* parent = nullptr);

    ImportSetup Setup() const;

    // The controls, for tests and the steps.
    QLineEdit* TakeEdit() const { return take_; }
    QListWidget* StaffList() const { return staves_; }
    QPushButton* AlignButton() const { return align_; }

private:
    void accept() override;

    QLineEdit* take_ = nullptr;
    QListWidget* staves_ = nullptr;
    QSpinBox* pass_ = nullptr;
    QCheckBox* velocity_ = nullptr;
    QCheckBox* start_ = nullptr;
    QCheckBox* end_ = nullptr;
    QCheckBox* tempo_ = nullptr;
    QCheckBox* pedal_ = nullptr;
    QPushButton* align_ = nullptr;
};

} // namespace workbench
