// The column between the lane headers and the lanes of the performance view: at each lane's note
// area a keyboard level with its rows (white and black keys, every C named where there is room,
// "C4" the middle C), with a bar along the keys its notes use (the lane's range) and the key of
// the note under the pointer lit; at each velocity lane its 0-127 scale. Kept level with the
// lanes as they scroll and zoom.
//
// Owned by the view; it reads the model and geometry the view gives it, which must outlive their
// use here. Main thread only.
#pragma once

#include "apps/workbench/lanegeometry.h"
#include "apps/workbench/scoremodel.h"

#include <QWidget>

namespace workbench {

class KeyboardStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 46;

    explicit KeyboardStrip(QWidget* parent);

    /// Shows the lanes as laid out, the content scrolled down by scrollY.
    void SetScene(const ScoreModel* model, const LaneGeometry* geometry, int scrollY);
    /// Lights a lane's key (the hovered note's); lane -1 lights none.
    void SetLitKey(int lane, int key);

    /// "C4" for 60, "F#5"; the names the strip writes.
    static QString KeyName(int key);
    /// Whether a key is a black one (C#, D#, F#, G#, A#); the lanes shade their rows by it too.
    static bool IsBlackKey(int key);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintKeys(QPainter& painter, int lane, const QRect& area);
    void PaintScale(QPainter& painter, int lane, const QRect& area);

    const ScoreModel* model_ = nullptr;
    const LaneGeometry* geometry_ = nullptr;
    int scrollY_ = 0;
    int litLane_ = -1;
    int litKey_ = -1;
};

} // namespace workbench
