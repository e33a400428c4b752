// Paints the lanes of the performance view: grounds, key rows, bar and beat lines, the selection,
// every note that meets the exposed area (a faint nominal bar and the sounding bar shifted by the
// note's start and end), velocity stems, the changed notes with the ghosts of their old values,
// the hovered note with its velocity beside its stem, the velocity lanes' grid (a line each quarter
// of 0-127) and the playback cursor; a lane that is not heard is veiled. Notes are in their
// layer's colour, or on request in their velocity's (soft blue to loud red). Only what meets the exposed
// area is drawn; a note narrower than a few pixels is drawn in aggregate into a pixel raster with the others
// of its pixels, and so is its velocity, as the tallest stem of its pixel column; when a pixel holds more
// than a quarter note the lane's summary (lanesummary.h) is drawn instead of its notes.
//
// Holds a raster the size of the viewport between paints; not thread-safe. Main thread only.
#pragma once

#include "apps/workbench/lanegeometry.h"
#include "apps/workbench/scoremodel.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace workbench {

/// A note of the view: its lane and index in that lane's notes.
struct NoteRef {
    int lane = -1;
    uint32_t note = 0;
    bool operator==(const NoteRef&) const = default;
};

/// What one paint shows.
struct LaneScene {
    const ScoreModel* model = nullptr;
    const LaneGeometry* geometry = nullptr;
    QPoint scroll; ///< content coordinates of the viewport's top left
    QRect exposed; ///< viewport coordinates
    bool hasSelection = false;
    int selectionFirstLane = 0, selectionLastLane = -1;
    int32_t selectionStart = 0, selectionEnd = 0; ///< ticks [start, end)
    std::optional<NoteRef> hover;
    std::optional<int32_t> cursor;             ///< tick
    const std::vector<bool>* dimmed = nullptr; ///< per lane; null: none
    bool colourByVelocity = false;             ///< notes in their velocity's colour, not their layer's
};

class LanePainter {
public:
    /// Below this width in pixels a note is drawn in aggregate.
    static constexpr double kDetailWidth = 3.0;

    LanePainter();
    void Paint(QPainter& painter, const LaneScene& scene);

private:
    void PaintGrounds(QPainter& painter, const LaneScene& scene, int firstLane, int lastLane);
    void PaintGrid(QPainter& painter, const LaneScene& scene, int32_t firstTick, int32_t lastTick);
    void PaintLaneNotes(QPainter& painter, const LaneScene& scene, int lane, int32_t firstTick,
                        int32_t lastTick);
    /// A lane from its summary's buckets at that level.
    void PaintLaneSummary(const LaneScene& scene, int lane, int level, const QRect& noteArea,
                          const QRect& velocityArea, int32_t firstTick, int32_t lastTick);
    void PaintGhosts(QPainter& painter, const LaneScene& scene, int lane, int32_t firstTick,
                     int32_t lastTick);
    void PrepareRaster(const QRect& viewport, const QRect& exposed);
    void PaintVelocityValue(QPainter& painter, const LaneScene& scene, int lane, const LaneNote& note);

    QImage raster_;
    bool rasterUsed_ = false;
    QRect rasterDirty_;
    std::vector<uint8_t> columnVelocity_;
    std::array<QColor, 128> velocityColours_;
};

} // namespace workbench
