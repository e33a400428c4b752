// The strip above the performance view's lanes: the file's measure numbers at their bar lines
// (every k-th one when measures are too narrow for each number), beat ticks, the selection's span
// and the playback cursor. Clicking or dragging in it selects whole measures through every lane
// (Shift extends).
//
// Owned by the view, which hands it the model and geometry before each paint. Main thread only.
#pragma once

#include "apps/workbench/lanegeometry.h"
#include "apps/workbench/scoremodel.h"

#include <QWidget>

#include <optional>

namespace workbench {

class MeasureRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;

    explicit MeasureRuler(QWidget* parent);

    void SetScene(const ScoreModel* model, const LaneGeometry* geometry, int scrollX);
    void SetSelectionSpan(std::optional<std::pair<int32_t, int32_t>> span);
    void SetCursor(std::optional<int32_t> tick);
    /// The measure numbers shown now, left to right (for tests and the docs).
    QStringList ShownNumbers() const;

signals:
    /// The user pressed at a tick (extending the selection with Shift), dragged to one, let go.
    void Pressed(int32_t tick, bool extend);
    void Dragged(int32_t tick);
    void Released(int32_t tick);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// The numbered measures that fit, with the step between them.
    int NumberStep() const;
    QFont NumberFont() const;

    const ScoreModel* model_ = nullptr;
    const LaneGeometry* geometry_ = nullptr;
    int scrollX_ = 0;
    std::optional<std::pair<int32_t, int32_t>> span_;
    std::optional<int32_t> cursor_;
    bool dragging_ = false;
};

} // namespace workbench
