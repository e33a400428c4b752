// What an import shows over the performance view's lanes (importsession.h): each performed note
// as a bar in the lower half of its key's row where the take plays it in the score, a line from it
// to its score note and a dot at its velocity in the velocity lane; a score note not played ringed in red,
// one whose pitch was played wrong ringed in orange with the key struck in its place; the extra notes crossed
// in red. A transparent child of the view's viewport, repainted with it; mouse events pass through.
//
// Main thread only.
#pragma once

#include "apps/workbench/lanepainter.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace workbench {

class PerformanceView;

/// A performed note as drawn: its lane, key and the ticks it spans in the score.
struct PerformedBar {
    int lane = 0;
    int key = 60;
    int32_t tick = 0;
    int32_t length = 1;
    int velocity = 64;
};

struct ImportMarks {
    struct Match {
        PerformedBar played;
        NoteRef note;
    };
    struct Missing {
        NoteRef note;
        std::optional<PerformedBar> instead; ///< a pitch played wrong: the key struck
    };
    std::vector<Match> matches;
    std::vector<Missing> missing;
    std::vector<PerformedBar> extra; ///< but those struck in place of a note (a pitch played wrong)
};

class ImportOverlay : public QWidget {
    Q_OBJECT
public:
    ImportOverlay(PerformanceView* view, ImportMarks marks);
    const ImportMarks& Marks() const { return marks_; }
    /// The viewport rectangle of a performed bar.
    QRect BarRect(const PerformedBar& bar) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PerformanceView* view_;
    ImportMarks marks_;
};

} // namespace workbench
