#include "apps/workbench/lanepainter.h"

#include "apps/workbench/keyboardstrip.h"
#include "apps/workbench/viewpalette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace workbench {

namespace {

/// The visible index range [first, last) of a lane's notes for the ticks [firstTick, lastTick].
void VisibleNotes(const Lane& lane, int32_t firstTick, int32_t lastTick, size_t* first, size_t* last) {
    // The notes are searched by nominal tick, but a note may sound before or after its nominal
    // span. The window is therefore widened by the lane's reaches: with firstTick 1000 and
    // reachAfter 300, notes from tick 700 on are included. The sums are 64-bit so that ticks near
    // the int32_t limits do not overflow.
    const int64_t from = int64_t(firstTick) - lane.reachAfter;
    const int64_t to = int64_t(lastTick) + lane.reachBefore;
    const auto begin = std::lower_bound(lane.notes.begin(), lane.notes.end(), from,
                                        [](const LaneNote& note, int64_t tick) { return note.tick < tick; });
    // Both searches need lane.notes sorted by tick. Starting at begin keeps the range well formed,
    // and notes exactly at to are still included.
    const auto end = std::upper_bound(begin, lane.notes.end(), to,
                                      [](int64_t tick, const LaneNote& note) { return tick < note.tick; });
    *first = size_t(begin - lane.notes.begin());
    *last = size_t(end - lane.notes.begin());
}

/// The rows of a key in a lane, in viewport y: [top, bottom), at least one pixel.
struct Rows {
    int top = 0;
    int bottom = 0;
};

// Floors the row edges of a lane once, so that looking up a note's row costs two array reads. For
// a key above low, the bottom is the floored top of the key below it, so neighbouring rows meet
// without a gap. Of does not check its argument: the key must lie in [low, high].
class KeyRows {
public:
    KeyRows(const LaneGeometry& geometry, int lane, int low, int high, int scrollY)
        : low_(low), rows_(size_t(high - low + 2)) {
        // Higher keys lie further up, so the tops fall as the index grows. The size high - low + 2
        // counts both ends and the extra entry for high + 1.
        for (int key = low; key <= high + 1; ++key) {
            rows_[size_t(key - low)] = int(std::floor(geometry.KeyTop(lane, key))) - scrollY;
        }
    }
    Rows Of(int key) const {
        const int top = rows_[size_t(key - low_)];
        const int below = key > low_ ? rows_[size_t(key - 1 - low_)] : top + 1;
        // When keys are less than a pixel tall, two neighbouring tops can floor to the same y. The
        // maximum keeps each row one pixel high, so such rows overlap instead of vanishing.
        return Rows{top, std::max(top + 1, below)};
    }
    int Height(int key) const { return Of(key).bottom - Of(key).top; }

private:
    int low_;
    std::vector<int> rows_; // [key - low]: top of the key's row; high + 1 is the area's top
};

/// Sets count pixels from at; spans in aggregate are a pixel or two wide, too short for a fill's
/// setup to pay.
// The parts of a lane's notes and velocity strip that the exposed rectangle shows, in viewport
// coordinates.
struct LaneAreas {
    QRect notes;
    QRect velocities;
    int velocityTop = 0;
};

// The two rectangles are clipped to the exposed one and may come out empty. velocityTop stays
// unclipped, because stems are measured from the true bottom of the strip even when only part of
// it is exposed.
LaneAreas ExposedAreas(const LaneScene& scene, const LaneBox& box) {
    LaneAreas areas;
    const QRect& exposed = scene.exposed;
    areas.notes =
        QRect(exposed.left(), box.top - scene.scroll.y(), exposed.width(), box.noteHeight) & exposed;
    areas.velocityTop = box.velocityTop - scene.scroll.y();
    areas.velocities =
        QRect(exposed.left(), areas.velocityTop, exposed.width(), box.velocityHeight) & exposed;
    return areas;
}

// Does no clipping: the caller must have cut the span to the raster. A count of zero or less
// writes nothing.
inline void FillSpan(uint32_t* at, int count, uint32_t colour) {
    for (int i = 0; i < count; ++i) {
        at[i] = colour;
    }
}

/// The height of a velocity stem in a velocity lane, for each key velocity: a table, as a paint
/// asks for it once a note or bucket.
class StemHeights {
public:
    explicit StemHeights(int laneHeight) {
        for (int v = 0; v < 128; ++v) {
            heights_[size_t(v)] = LaneGeometry::StemHeight(laneHeight, v);
        }
    }
    int operator[](int velocity) const { return heights_[size_t(velocity)]; }

private:
    std::array<int, 128> heights_{};
};

} // namespace

// Leaves raster_ at the viewport's size and transparent, ready for the lanes to write into. It
// relies on rasterUsed_ and rasterDirty_ still describing the previous paint, so it must run once
// per paint and before the first lane.
void LanePainter::PrepareRaster(const QRect& viewport, const QRect& exposed) {
    if (raster_.size() != viewport.size()) {
        raster_ = QImage(viewport.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, so the whole of it must be filled. The old dirty
        // box belongs to the discarded image and is dropped with it.
        raster_.fill(Qt::transparent);
        rasterDirty_ = QRect();
    } else if (rasterUsed_ && !rasterDirty_.isEmpty()) {
        // Only what the last paint wrote needs clearing.
        const QRect clear = rasterDirty_ & raster_.rect();
        auto* const pixels = reinterpret_cast<uint32_t*>(raster_.bits());
        // bytesPerLine counts bytes, while the rows are addressed in 32-bit pixels. QRect's
        // right() and bottom() are inclusive, hence the + 1 at the end of the fill and the <= in
        // the loop.
        const qsizetype stride = raster_.bytesPerLine() / qsizetype(sizeof(uint32_t));
        for (int y = clear.top(); y <= clear.bottom(); ++y) {
            std::fill(pixels + y * stride + clear.left(), pixels + y * stride + clear.right() + 1, 0u);
        }
        rasterDirty_ = QRect();
    }
    rasterUsed_ = false;
    (void)exposed;
}

LanePainter::LanePainter() {
    for (int v = 0; v < 128; ++v) {
        velocityColours_[size_t(v)] = palette::Velocity(v);
    }
}

void LanePainter::Paint(QPainter& painter, const LaneScene& scene) {
    const ScoreModel& model = *scene.model;
    const LaneGeometry& geometry = *scene.geometry;
    const QRect exposed = scene.exposed;
    painter.fillRect(exposed, palette::kGap);
    int firstLane = 0, lastLane = -1;
    geometry.LanesIn(exposed.top() + scene.scroll.y(), exposed.bottom() + 1 + scene.scroll.y(), &firstLane,
                     &lastLane);
    const int32_t firstTick = geometry.TickAt(exposed.left() + scene.scroll.x() - 1);
    const int32_t lastTick = geometry.TickAt(exposed.right() + scene.scroll.x() + 1);

    PaintGrounds(painter, scene, firstLane, lastLane);
    PaintGrid(painter, scene, firstTick, lastTick);

    // The selection's ground, under the notes.
    QRect band;
    if (scene.hasSelection && scene.selectionLastLane >= scene.selectionFirstLane) {
        const int top = geometry.Box(scene.selectionFirstLane).top - scene.scroll.y();
        const int bottom = geometry.Box(scene.selectionLastLane).bottom - scene.scroll.y();
        const int left = int(std::floor(geometry.X(scene.selectionStart))) - scene.scroll.x();
        const int right = int(std::floor(geometry.X(scene.selectionEnd))) - scene.scroll.x();
        band = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        painter.fillRect(band & exposed, palette::kSelection);
    }

    PrepareRaster(painter.device() != nullptr
                      ? QRect(0, 0, painter.device()->width(), painter.device()->height())
                      : exposed,
                  exposed);
    for (int lane = firstLane; lane <= lastLane; ++lane) {
        PaintLaneNotes(painter, scene, lane, firstTick, lastTick);
    }
    if (rasterUsed_) {
        painter.drawImage(rasterDirty_.topLeft(), raster_, rasterDirty_);
    }
    for (int lane = firstLane; lane <= lastLane; ++lane) {
        PaintGhosts(painter, scene, lane, firstTick, lastTick);
    }
    // A lane that is not heard is veiled, notes and all.
    for (int lane = firstLane; scene.dimmed != nullptr && lane <= lastLane; ++lane) {
        if (size_t(lane) < scene.dimmed->size() && (*scene.dimmed)[size_t(lane)]) {
            const LaneBox& box = geometry.Box(lane);
            painter.fillRect(
                QRect(exposed.left(), box.top - scene.scroll.y(), exposed.width(), box.Height()) & exposed,
                palette::kDimmedVeil);
        }
    }

    if (!band.isEmpty()) {
        painter.setPen(QPen(palette::kSelectionEdge, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(band.adjusted(0, 0, -1, -1));
    }
    if (scene.hover && scene.hover->lane >= firstLane && scene.hover->lane <= lastLane) {
        const Lane& lane = model.Lanes()[size_t(scene.hover->lane)];
        if (scene.hover->note < lane.notes.size()) {
            const LaneNote& note = lane.notes[scene.hover->note];
            const double left = geometry.X(std::min(note.tick, note.SoundingStart())) - scene.scroll.x();
            const double right =
                geometry.X(std::max(note.tick + note.length, note.SoundingEnd())) - scene.scroll.x();
            const double top = geometry.KeyTop(scene.hover->lane, note.key) - scene.scroll.y();
            const double bottom = geometry.KeyTop(scene.hover->lane, note.key - 1) - scene.scroll.y();
            painter.setPen(QPen(palette::kHover, 1));
            painter.drawRect(QRectF(QPointF(std::floor(left) - 1.5, std::floor(top) - 1.5),
                                    QPointF(std::floor(right) + 0.5, std::floor(bottom) + 0.5)));
            PaintVelocityValue(painter, scene, scene.hover->lane, note);
        }
    }
    if (scene.cursor) {
        const int x = int(std::floor(geometry.X(*scene.cursor))) - scene.scroll.x();
        if (x >= exposed.left() - 1 && x <= exposed.right() + 1) {
            painter.fillRect(QRect(x - 1, exposed.top(), 2, exposed.height()), palette::kCursor);
        }
    }
}

void LanePainter::PaintVelocityValue(QPainter& painter, const LaneScene& scene, int lane,
                                     const LaneNote& note) {
    const LaneGeometry& geometry = *scene.geometry;
    const LaneBox& box = geometry.Box(lane);
    if (box.velocityHeight < 12) {
        return;
    }
    // The hovered note's velocity, beside its stem's top.
    const QString text = QString::number(note.velocity);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int x = int(std::floor(geometry.X(note.SoundingStart()))) - scene.scroll.x();
    const int top = geometry.StemTop(lane, note.velocity) - scene.scroll.y();
    const int velocityTop = box.velocityTop - scene.scroll.y();
    QRect tag(x + 5, 0, metrics.horizontalAdvance(text) + 6, metrics.height());
    tag.moveTop(
        std::clamp(top - tag.height() / 2, velocityTop, velocityTop + box.velocityHeight - tag.height()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::kHover);
    painter.drawRoundedRect(tag, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(tag, Qt::AlignCenter, text);
}

void LanePainter::PaintGrounds(QPainter& painter, const LaneScene& scene, int firstLane, int lastLane) {
    const LaneGeometry& geometry = *scene.geometry;
    const QRect exposed = scene.exposed;
    const int right = std::min(exposed.right() + 1, geometry.TotalWidth() - scene.scroll.x());
    for (int index = firstLane; index <= lastLane; ++index) {
        const LaneBox& box = geometry.Box(index);
        const int top = box.top - scene.scroll.y();
        const QRect notes = QRect(exposed.left(), top, right - exposed.left(), box.noteHeight) & exposed;
        painter.fillRect(notes, index % 2 == 0 ? palette::kLane : palette::kLaneAlternate);
        const QRect velocity = QRect(exposed.left(), box.velocityTop - scene.scroll.y(),
                                     right - exposed.left(), box.velocityHeight) &
                               exposed;
        painter.fillRect(velocity, palette::kVelocityLane);
        // The scale's grid: a line each quarter of 127, the middle one stronger.
        if (box.velocityHeight >= 16 && !velocity.isEmpty()) {
            for (const int level : {32, 64, 96}) {
                const int y = geometry.StemTop(index, level) - scene.scroll.y();
                painter.fillRect(QRect(velocity.left(), y, velocity.width(), 1) & velocity,
                                 level == 64 ? palette::kVelocityGridMiddle : palette::kVelocityGrid);
            }
        }
        // Black keys shaded and each C's row edged, where the rows are tall enough to read.
        if (geometry.KeyPixels() >= 3.0 && !notes.isEmpty()) {
            const KeyRows rows(geometry, index, geometry.LowKey(index), geometry.HighKey(index),
                               scene.scroll.y());
            for (int key = geometry.LowKey(index); key <= geometry.HighKey(index); ++key) {
                const Rows row = rows.Of(key);
                if (KeyboardStrip::IsBlackKey(key)) {
                    painter.fillRect(QRect(notes.left(), row.top, notes.width(), row.bottom - row.top) &
                                         notes,
                                     palette::kBlackKey);
                }
                if (key % 12 == 0) {
                    painter.fillRect(QRect(notes.left(), row.bottom - 1, notes.width(), 1) & notes,
                                     palette::kKeyLine);
                }
            }
        }
    }
}

void LanePainter::PaintGrid(QPainter& painter, const LaneScene& scene, int32_t firstTick, int32_t lastTick) {
    const ScoreModel& model = *scene.model;
    const LaneGeometry& geometry = *scene.geometry;
    const ScoreTimeline& timeline = model.Timeline();
    if (timeline.MeasureCount() == 0) {
        return;
    }
    const QRect exposed = scene.exposed;
    const int bottom = std::min(exposed.bottom() + 1, geometry.TotalHeight() - scene.scroll.y());
    if (bottom <= exposed.top()) {
        return;
    }
    // Every k-th bar line when measures are too narrow for each to show.
    const double averageMeasure = double(timeline.End()) / timeline.MeasureCount() * geometry.PixelsPerTick();
    int step = 1;
    for (const int candidate : {1, 2, 4, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000}) {
        step = candidate;
        if (averageMeasure * candidate >= 5.0) {
            break;
        }
    }
    const int firstMeasure = timeline.MeasureAt(firstTick);
    const int lastMeasure = timeline.MeasureAt(lastTick);
    for (int m = firstMeasure; m <= lastMeasure + 1 && m <= timeline.MeasureCount() + 1; ++m) {
        const int32_t start = timeline.MeasureStart(m);
        if (m <= timeline.MeasureCount()) {
            const int32_t beat = model.Time(m).BeatUnits();
            if (beat * geometry.PixelsPerTick() >= 10.0) {
                for (int32_t pos = model.FirstBeatLine(m); pos < timeline.MeasureLength(m); pos += beat) {
                    const int x = int(std::floor(geometry.X(start + pos))) - scene.scroll.x();
                    painter.fillRect(QRect(x, exposed.top(), 1, bottom - exposed.top()), palette::kBeatLine);
                }
            }
        }
        if ((m - 1) % step == 0 || m == timeline.MeasureCount() + 1) {
            const int x = int(std::floor(geometry.X(start))) - scene.scroll.x();
            painter.fillRect(QRect(x, exposed.top(), 1, bottom - exposed.top()), palette::kBarLine);
        }
    }
}

void LanePainter::PaintLaneNotes(QPainter& painter, const LaneScene& scene, int index, int32_t firstTick,
                                 int32_t lastTick) {
    const Lane& lane = scene.model->Lanes()[size_t(index)];
    const LaneGeometry& geometry = *scene.geometry;
    const LaneBox& box = geometry.Box(index);
    size_t first = 0, last = 0;
    VisibleNotes(lane, firstTick, lastTick, &first, &last);
    if (first >= last) {
        return;
    }
    const QRect exposed = scene.exposed;
    const LaneAreas areas = ExposedAreas(scene, box);
    const QRect& noteArea = areas.notes;
    const QRect& velocityArea = areas.velocities;
    const int velocityTop = areas.velocityTop;
    const int velocityHeight = box.velocityHeight;
    if (noteArea.isEmpty() && velocityArea.isEmpty()) {
        return;
    }
    const double ppt = geometry.PixelsPerTick();
    if (const int level = lane.summary.LevelFor(1.0 / ppt); level >= 0) {
        PaintLaneSummary(scene, index, level, noteArea, velocityArea, firstTick, lastTick);
        return;
    }
    const KeyRows rows(geometry, index, geometry.LowKey(index), geometry.HighKey(index), scene.scroll.y());
    const double originX = LaneGeometry::kLeftPad - scene.scroll.x();
    // Pixels of a tick in 32.32 fixed point: a shift floors, where std::floor costs the loop over a
    // whole zoomed-out score most of its time.
    const int64_t scale = int64_t(std::llround(ppt * 4294967296.0));
    const int64_t origin = int64_t(std::llround(originX * 4294967296.0));
    const auto x = [scale, origin](int64_t tick) { return int((tick * scale + origin) >> 32); };
    const StemHeights stems(velocityHeight);
    const auto stemHeight = [&stems](int velocity) { return stems[velocity & 127]; };

    uint32_t layerColours[4];
    QColor layerFaint[4], layerEdge[4], layerGrace[4];
    for (int layer = 0; layer < 4; ++layer) {
        const QColor colour = palette::Layer(layer);
        layerColours[layer] = colour.rgba();
        layerFaint[layer] = QColor(colour.red(), colour.green(), colour.blue(), 56);
        layerEdge[layer] = colour.darker(150);
        layerGrace[layer] = colour.lighter(135);
    }
    const uint32_t changedColour = palette::kChanged.rgba();

    const int columns = exposed.width();
    bool aggregated = false;
    if (int(columnVelocity_.size()) < columns) {
        columnVelocity_.resize(size_t(columns));
    }
    std::fill(columnVelocity_.begin(), columnVelocity_.begin() + columns, uint8_t(0));
    const int clipLeft = exposed.left();
    const int clipRight = exposed.right();
    // The raster's pixels, and the box this lane writes into (one union per lane, not per note).
    auto* const pixels = reinterpret_cast<uint32_t*>(raster_.bits());
    const qsizetype stride = raster_.bytesPerLine() / qsizetype(sizeof(uint32_t));
    int dirtyLeft = clipRight + 1, dirtyRight = clipLeft - 1, dirtyTop = noteArea.bottom() + 1,
        dirtyBottom = noteArea.top() - 1;

    for (size_t i = first; i < last; ++i) {
        const LaneNote& note = lane.notes[i];
        const bool changed = (note.flags & kNoteChanged) != 0;
        const int layer = note.layer & 3;
        if (double(note.length) * ppt < kDetailWidth) {
            // In aggregate: the pixels the sounding span covers, and the column's tallest stem.
            int left = x(note.SoundingStart());
            int right = std::max(left, x(note.SoundingEnd()) - 1);
            if (right < clipLeft || left > clipRight) {
                continue;
            }
            left = std::max(left, clipLeft);
            right = std::min(right, clipRight);
            const Rows row = rows.Of(note.key);
            const int top = std::max(row.top, noteArea.top());
            const int bottom = std::min(row.bottom, noteArea.bottom() + 1);
            const uint32_t colour = changed                  ? changedColour
                                    : scene.colourByVelocity ? velocityColours_[note.velocity & 127].rgba()
                                                             : layerColours[layer];
            for (int y = top; y < bottom; ++y) {
                FillSpan(pixels + y * stride + left, right - left + 1, colour);
            }
            if (top < bottom) {
                dirtyLeft = std::min(dirtyLeft, left);
                dirtyRight = std::max(dirtyRight, right);
                dirtyTop = std::min(dirtyTop, top);
                dirtyBottom = std::max(dirtyBottom, bottom - 1);
            }
            uint8_t& column = columnVelocity_[size_t(left - clipLeft)];
            column = std::max(column, note.velocity);
            aggregated = true;
            continue;
        }
        const Rows row = rows.Of(note.key);
        const int rowHeight = row.bottom - row.top;
        const int nominalLeft = x(note.tick);
        const int nominalRight = x(int64_t(note.tick) + note.length);
        const int soundLeft = x(note.SoundingStart());
        const int soundRight = std::max(soundLeft + 1, x(note.SoundingEnd()));
        const bool grace = (note.flags & kNoteGrace) != 0;
        const int inset = rowHeight >= 4 ? 1 : 0;
        if (!noteArea.isEmpty()) {
            const QRect nominal(nominalLeft, row.top, std::max(1, nominalRight - nominalLeft - 1),
                                rowHeight - inset);
            painter.fillRect(nominal & noteArea, layerFaint[layer]);
            int soundTop = row.top;
            int soundHeight = rowHeight - inset;
            if (grace && soundHeight >= 4) {
                soundTop += soundHeight / 4;
                soundHeight -= soundHeight / 2;
            }
            const QRect sounding(soundLeft, soundTop, std::max(1, soundRight - soundLeft - 1), soundHeight);
            const QColor fill = scene.colourByVelocity ? velocityColours_[note.velocity & 127]
                                : grace                ? layerGrace[layer]
                                                       : palette::Layer(layer);
            painter.fillRect(sounding & noteArea, fill);
            if (rowHeight >= 4 && sounding.width() >= 6) {
                painter.setPen(QPen(layerEdge[layer], 1));
                painter.setBrush(Qt::NoBrush);
                painter.setClipRect(noteArea);
                painter.drawRect(sounding.adjusted(0, 0, -1, -1));
                if (nominal != sounding) {
                    painter.setPen(QPen(QColor(layerEdge[layer].red(), layerEdge[layer].green(),
                                               layerEdge[layer].blue(), 110),
                                        1));
                    painter.drawRect(nominal.adjusted(0, 0, -1, -1));
                }
                painter.setClipping(false);
            }
            if (changed) {
                painter.setClipRect(noteArea);
                painter.setPen(QPen(palette::kChanged, 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(sounding.adjusted(-1, -1, 0, 0));
                painter.setClipping(false);
            }
        }
        if (!velocityArea.isEmpty()) {
            const int height = stemHeight(note.velocity);
            const int width = soundRight - soundLeft > 14 ? 3 : 2;
            painter.fillRect(QRect(soundLeft, velocityTop + velocityHeight - height, width, height) &
                                 velocityArea,
                             changed                  ? palette::kChanged
                             : scene.colourByVelocity ? velocityColours_[note.velocity & 127]
                                                      : palette::Layer(layer));
            if (velocityHeight >= 10 && note.baseVelocity != note.velocity) {
                const int base = stemHeight(note.baseVelocity);
                painter.fillRect(QRect(soundLeft - 2, velocityTop + velocityHeight - base, width + 4, 1) &
                                     velocityArea,
                                 palette::kBaseVelocity);
            }
        }
    }

    if (dirtyLeft <= dirtyRight && dirtyTop <= dirtyBottom) {
        rasterDirty_ |= QRect(QPoint(dirtyLeft, dirtyTop), QPoint(dirtyRight, dirtyBottom));
    }
    if (aggregated && !velocityArea.isEmpty()) {
        const uint32_t colour = palette::kAggregateVelocity.rgba();
        const int floor = velocityArea.bottom();
        int highest = floor + 1;
        for (int c = 0; c < columns; ++c) {
            const uint8_t velocity = columnVelocity_[size_t(c)];
            if (velocity == 0) {
                continue;
            }
            const int column = clipLeft + c;
            const int top = std::max(velocityTop + velocityHeight - stemHeight(velocity), velocityArea.top());
            for (int y = top; y <= floor; ++y) {
                pixels[y * stride + column] = colour;
            }
            highest = std::min(highest, top);
        }
        if (highest <= floor) {
            rasterDirty_ |= QRect(QPoint(clipLeft, highest), QPoint(clipRight, floor));
        }
    }
    rasterUsed_ = rasterUsed_ || aggregated;
}

void LanePainter::PaintLaneSummary(const LaneScene& scene, int index, int level, const QRect& noteArea,
                                   const QRect& velocityArea, int32_t firstTick, int32_t lastTick) {
    const Lane& lane = scene.model->Lanes()[size_t(index)];
    const LaneGeometry& geometry = *scene.geometry;
    const LaneBox& box = geometry.Box(index);
    const std::vector<LaneSummary::Bucket>& buckets = lane.summary.Level(level);
    const int32_t width = lane.summary.Width(level);
    const KeyRows rows(geometry, index, geometry.LowKey(index), geometry.HighKey(index), scene.scroll.y());
    const int64_t scale = int64_t(std::llround(geometry.PixelsPerTick() * 4294967296.0));
    const int64_t origin = int64_t(std::llround((LaneGeometry::kLeftPad - scene.scroll.x()) * 4294967296.0));
    const auto x = [scale, origin](int64_t tick) { return int((tick * scale + origin) >> 32); };
    uint32_t layerColours[4];
    for (int layer = 0; layer < 4; ++layer) {
        layerColours[layer] = palette::Layer(layer).rgba();
    }
    const uint32_t changedColour = palette::kChanged.rgba();
    const uint32_t velocityColour = palette::kAggregateVelocity.rgba();
    auto* const pixels = reinterpret_cast<uint32_t*>(raster_.bits());
    const qsizetype stride = raster_.bytesPerLine() / qsizetype(sizeof(uint32_t));
    const int velocityTop = box.velocityTop - scene.scroll.y();
    const int velocityHeight = box.velocityHeight;
    const int clipLeft = scene.exposed.left();
    const int clipRight = scene.exposed.right();

    const StemHeights stems(velocityHeight);
    const size_t first = size_t(std::max<int64_t>(0, (int64_t(firstTick) - lane.reachAfter) / width));
    const size_t last = std::min(buckets.size(), size_t((int64_t(lastTick) + lane.reachBefore) / width + 1));
    bool wrote = false;
    for (size_t b = first; b < last; ++b) {
        const LaneSummary::Bucket& bucket = buckets[b];
        if (bucket.velocity == 0) {
            continue;
        }
        const int left = std::max(x(int64_t(b) * width), clipLeft);
        const int right = std::min(std::max(left, x(int64_t(b + 1) * width) - 1), clipRight);
        if (left > right) {
            continue;
        }
        wrote = true;
        for (int pass = 0; pass < 2 && !noteArea.isEmpty(); ++pass) {
            const uint64_t* mask = pass == 0 ? bucket.keys : bucket.changed;
            const uint32_t colour = pass == 1                ? changedColour
                                    : scene.colourByVelocity ? velocityColours_[bucket.velocity & 127].rgba()
                                                             : layerColours[bucket.layer & 3];
            for (int word = 0; word < 2; ++word) {
                for (uint64_t bits = mask[word]; bits != 0; bits &= bits - 1) {
                    const int key = word * 64 + __builtin_ctzll(bits);
                    if (key < geometry.LowKey(index) || key > geometry.HighKey(index)) {
                        continue;
                    }
                    const Rows row = rows.Of(key);
                    const int top = std::max(row.top, noteArea.top());
                    const int bottom = std::min(row.bottom, noteArea.bottom() + 1);
                    for (int y = top; y < bottom; ++y) {
                        FillSpan(pixels + y * stride + left, right - left + 1, colour);
                    }
                }
            }
        }
        if (!velocityArea.isEmpty()) {
            const int top =
                std::max(velocityTop + velocityHeight - stems[bucket.velocity & 127], velocityArea.top());
            for (int y = top; y <= velocityArea.bottom(); ++y) {
                FillSpan(pixels + y * stride + left, right - left + 1, velocityColour);
            }
        }
    }
    if (wrote) {
        rasterUsed_ = true;
        rasterDirty_ |= QRect(QPoint(clipLeft, std::max(noteArea.top(), scene.exposed.top())),
                              QPoint(clipRight, std::min(std::max(noteArea.bottom(), velocityArea.bottom()),
                                                         scene.exposed.bottom())));
    }
}

void LanePainter::PaintGhosts(QPainter& painter, const LaneScene& scene, int index, int32_t firstTick,
                              int32_t lastTick) {
    const Lane& lane = scene.model->Lanes()[size_t(index)];
    if (lane.ghosts.empty()) {
        return;
    }
    const LaneGeometry& geometry = *scene.geometry;
    size_t first = 0, last = 0;
    VisibleNotes(lane, firstTick, lastTick, &first, &last);
    const auto begin = std::lower_bound(lane.ghosts.begin(), lane.ghosts.end(), uint32_t(first),
                                        [](const Ghost& g, uint32_t n) { return g.note < n; });
    const LaneBox& box = geometry.Box(index);
    const LaneAreas areas = ExposedAreas(scene, box);
    const QRect& noteArea = areas.notes;
    const QRect& velocityArea = areas.velocities;
    const int velocityTop = areas.velocityTop;
    const int velocityHeight = box.velocityHeight;
    const double ppt = geometry.PixelsPerTick();
    const double originX = LaneGeometry::kLeftPad - scene.scroll.x();
    const auto x = [&](int64_t tick) { return int(std::floor(originX + double(tick) * ppt)); };
    const KeyRows rows(geometry, index, geometry.LowKey(index), geometry.HighKey(index), scene.scroll.y());
    QPen outline(palette::kGhost, 1, Qt::DashLine);
    for (auto ghost = begin; ghost != lane.ghosts.end() && ghost->note < last; ++ghost) {
        const LaneNote& note = lane.notes[ghost->note];
        if (double(note.length) * ppt < LanePainter::kDetailWidth) {
            continue; // in aggregate the changed colour marks it
        }
        const Rows row = rows.Of(note.key);
        const int rowHeight = row.bottom - row.top;
        const int left = x(int64_t(note.tick) + ghost->start);
        const int right = std::max(left + 2, x(int64_t(note.tick) + note.length + ghost->end));
        if (!noteArea.isEmpty() && (ghost->start != note.start || ghost->end != note.end)) {
            painter.setClipRect(noteArea);
            painter.setPen(outline);
            painter.setBrush(
                QColor(palette::kGhost.red(), palette::kGhost.green(), palette::kGhost.blue(), 28));
            painter.drawRect(QRect(left, row.top - 1, right - left - 1, rowHeight).adjusted(0, 0, -1, 0));
            painter.setClipping(false);
        }
        if (!velocityArea.isEmpty() && ghost->velocity != note.velocity) {
            const auto stem = [&](int velocity) {
                return LaneGeometry::StemHeight(velocityHeight, velocity);
            };
            const int soundLeft = x(note.SoundingStart());
            const int oldTop = velocityTop + velocityHeight - stem(ghost->velocity);
            const int newTop = velocityTop + velocityHeight - stem(note.velocity);
            painter.setClipRect(velocityArea);
            painter.setPen(QPen(palette::kGhost, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawLine(soundLeft + 1, oldTop, soundLeft + 1, newTop);
            painter.drawRect(QRect(soundLeft - 2, oldTop - 2, 5, 4));
            painter.setClipping(false);
        }
    }
}

} // namespace workbench
