// The small dialog of each shaping command of Edit > Performance and the view's context menu: which
// value (velocity, start or end), in which unit (dynamics percent or MIDI velocity; divisions or
// milliseconds), and the command's numbers (a value, a percentage, a ramp's two ends); for
// humanizing the two limits and the seed; for a reset the values to reset. Plan() gives what
// was chosen as a plan for the shaping library.
//
// Modal; owned by its parent while it lives. Main thread only.
#pragma once

#include "align/shaping.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace workbench {

class ShapeDialog : public QDialog {
    Q_OBJECT
public:
    enum class Command { Set, Add, Scale, Mean, Ramp, Humanize, Reset };

    /// The command's menu text ("Set\u2026", "Ramp\u2026").
    static QString MenuText(Command command);

    ShapeDialog(Command command, QWidget* parent = nullptr);

    /// What the dialog shows as a plan.
    tvxalign::ShapePlan Plan() const;

    // The controls, for tests and the steps.
    QComboBox* FieldBox() const { return field_; }
    QComboBox* UnitBox() const { return unit_; }
    QDoubleSpinBox* FirstBox() const { return first_; }
    QDoubleSpinBox* SecondBox() const { return second_; }

private:
    void FieldChanged();

    Command command_;
    QComboBox* field_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLabel* firstLabel_ = nullptr;
    QDoubleSpinBox* first_ = nullptr;
    QDoubleSpinBox* second_ = nullptr;
    QDoubleSpinBox* milliseconds_ = nullptr;
    QDoubleSpinBox* steps_ = nullptr;
    QSpinBox* seed_ = nullptr;
    QCheckBox* resets_[3] = {nullptr, nullptr, nullptr};
};

} // namespace workbench
