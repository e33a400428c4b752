// The column at the left of the performance view: the groups as brackets (nested ones further
// right, each named along its bracket where it fits) and a LaneHeader per lane, kept level with
// its lane as the view scrolls and zooms. Clicking a header selects its lane through the whole
// score (Shift extends), as the view's own drag does.
//
// Headers are made for a model's lanes and kept, with the buttons programs added to them, while
// later models keep the same staves; when the staves differ they are made anew and HeadersMade
// is emitted. Owned by the view. Main thread only.
#pragma once

#include "apps/workbench/lanegeometry.h"
#include "apps/workbench/laneheader.h"
#include "apps/workbench/scoremodel.h"

#include <QWidget>

#include <vector>

namespace workbench {

class LaneHeaderPanel : public QWidget {
    Q_OBJECT
public:
    explicit LaneHeaderPanel(QWidget* parent);

    /// Shows the model's lanes and groups; the model must outlive its use here.
    void SetModel(const ScoreModel* model);
    /// Places the headers as the lanes lie, the content scrolled down by scrollY.
    void Relayout(const LaneGeometry& geometry, int scrollY);
    /// The header of a lane; null outside.
    LaneHeader* Header(int lane) const;
    int HeaderCount() const { return int(headers_.size()); }
    /// Marks the lanes first..last as selected (none when last < first).
    void SetSelectedLanes(int first, int last);
    /// The width the names, the buttons and the brackets need.
    int PreferredWidth() const;

signals:
    void HeadersMade();
    void LaneClicked(int lane, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Bracket {
        int group = 0; ///< index into the model's groups
        int firstLane = 0;
        int lastLane = 0;
        int column = 0;
    };
    int BracketWidth() const;

    const ScoreModel* model_ = nullptr;
    std::vector<LaneHeader*> headers_;
    std::vector<Bracket> brackets_;
    int columns_ = 0;
    const LaneGeometry* geometry_ = nullptr;
    int scrollY_ = 0;
};

} // namespace workbench
