#include "apps/workbench/performanceview.h"

#include "apps/workbench/keyboardstrip.h"
#include "apps/workbench/laneheader.h"
#include "apps/workbench/laneheaderpanel.h"
#include "apps/workbench/measureruler.h"
#include "apps/workbench/viewpalette.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace workbench {

namespace {

constexpr double kMaxPixelsPerQuarter = 600.0;
constexpr double kStep = 1.25;    // one zoom step
constexpr int kDragThreshold = 4; // pixels before a press becomes a drag
constexpr int kHitTolerance = 3;  // pixels around a note that still point at it
constexpr int kEdgeGrip = 3;      // pixels either side of a sounding edge that take hold of it
constexpr double kNudgeMilliseconds = 10.0;

// Needs a sorted list and looks just at the neighbours on both sides of tick; an empty list
// returns best. For {0, 512, 1024}, tick 700 and best 0, 1024 is 324 away and replaces 0, then 512
// is 188 away and wins. On a tie the value already held stays. The 64-bit differences cannot
// overflow.
int32_t NearestIn(const std::vector<int32_t>& sorted, int32_t tick, int32_t best) {
    const auto after = std::lower_bound(sorted.begin(), sorted.end(), tick);
    const auto closer = [&](int32_t candidate) {
        if (std::abs(int64_t(candidate) - tick) < std::abs(int64_t(best) - tick)) {
            best = candidate;
        }
    };
    if (after != sorted.end()) {
        closer(*after);
    }
    if (after != sorted.begin()) {
        closer(*(after - 1));
    }
    return best;
}

} // namespace

PerformanceView::PerformanceView(QWidget* parent)
    : QAbstractScrollArea(parent), headers_(new LaneHeaderPanel(this)), keys_(new KeyboardStrip(this)),
      ruler_(new MeasureRuler(this)), corner_(new QLabel(this)) {
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setFocusPolicy(Qt::StrongFocus);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    corner_->setAutoFillBackground(true);
    QPalette cornerPalette = corner_->palette();
    cornerPalette.setColor(QPalette::Window, palette::kRuler);
    cornerPalette.setColor(QPalette::WindowText, palette::kHeaderDim);
    corner_->setPalette(cornerPalette);
    corner_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    corner_->setIndent(8);

    connect(headers_, &LaneHeaderPanel::LaneClicked, this, [this](int lane, Qt::KeyboardModifiers modifiers) {
        if ((modifiers & Qt::ShiftModifier) != 0 && hasSelection_) {
            anchorLane_ = std::abs(lane - selectionFirstLane_) >= std::abs(lane - selectionLastLane_)
                              ? selectionFirstLane_
                              : selectionLastLane_;
        } else {
            anchorLane_ = lane;
        }
        DragLanesTo(lane);
    });
    connect(ruler_, &MeasureRuler::Pressed, this, [this](int32_t tick, bool extend) {
        drag_ = Drag::Measures;
        if (extend && hasSelection_) {
            anchorTick_ = tick >= (selectionStart_ + selectionEnd_) / 2 ? selectionStart_ : selectionEnd_ - 1;
        } else {
            anchorTick_ = tick;
        }
        DragMeasuresTo(tick);
    });
    connect(ruler_, &MeasureRuler::Dragged, this, [this](int32_t tick) {
        if (drag_ == Drag::Measures) {
            DragMeasuresTo(tick);
        }
    });
    connect(ruler_, &MeasureRuler::Released, this, [this](int32_t tick) {
        if (drag_ == Drag::Measures) {
            DragMeasuresTo(tick);
        }
        drag_ = Drag::None;
    });
    Relayout();
}

PerformanceView::~PerformanceView() = default;

void PerformanceView::SetModel(std::shared_ptr<const ScoreModel> model) {
    model_ = std::move(model);
    hover_.reset();
    keys_->SetLitKey(-1, -1);
    headers_->SetModel(model_.get());
    if (model_ == nullptr || dimmed_.size() != model_->Lanes().size()) {
        dimmed_.assign(model_ != nullptr ? model_->Lanes().size() : 0, false);
    }
    corner_->setText(
        model_ != nullptr
            ? (model_->Lanes().size() == 1 ? tr("1 staff") : tr("%1 staves").arg(model_->Lanes().size()))
            : QString());
    Relayout();
    ChooseFirstZoom();
}

void PerformanceView::ChooseFirstZoom() {
    if (zoomChosen_ || model_ == nullptr || !isVisible() || viewport()->width() < 200) {
        return;
    }
    zoomChosen_ = true;
    // A short score is spread over the width, up to three times the usual zoom; a few staves get
    // taller lanes, up to 10 pixels a key.
    const QSize room = viewport()->size();
    const double fit = (room.width() - 2.0 * LaneGeometry::kLeftPad - 16) /
                       std::max<double>(model_->Timeline().End(), 1.0) * 1024.0;
    const double pixels =
        std::clamp(fit, LaneGeometry::kDefaultPixelsPerQuarter, LaneGeometry::kDefaultPixelsPerQuarter * 3.0);
    double low = LaneGeometry::kDefaultKeyPixels, high = 10.0;
    if (geometry_.HeightAt(*model_, low) < room.height()) {
        for (int i = 0; i < 30; ++i) {
            const double middle = (low + high) / 2.0;
            (geometry_.HeightAt(*model_, middle) <= room.height() ? low : high) = middle;
        }
    }
    if (pixels != PixelsPerQuarter() || low != KeyPixels()) {
        SetZoom(pixels, low);
    }
}

// --- Layout ---------------------------------------------------------------------------------------

void PerformanceView::Relayout() {
    if (model_ != nullptr) {
        geometry_.Layout(*model_, geometry_.PixelsPerTick(), geometry_.KeyPixels());
    } else {
        geometry_.Layout(ScoreModel(), geometry_.PixelsPerTick(), geometry_.KeyPixels());
    }
    setViewportMargins(headers_->PreferredWidth() + KeyboardStrip::kWidth, MeasureRuler::kHeight, 0, 0);
    UpdateScrollBars();
    PlaceChildren();
    viewport()->update();
}

void PerformanceView::UpdateScrollBars() {
    const QSize size = viewport()->size();
    // The range ends where the last pixel of content meets the viewport's edge: content of 5000
    // pixels in a viewport of 1200 scrolls from 0 to 3800. Content that fits gives 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, geometry_.TotalWidth() - size.width()));
    horizontalScrollBar()->setPageStep(size.width());
    horizontalScrollBar()->setSingleStep(std::max(8, size.width() / 20));
    verticalScrollBar()->setRange(0, std::max(0, geometry_.TotalHeight() - size.height()));
    verticalScrollBar()->setPageStep(size.height());
    verticalScrollBar()->setSingleStep(std::max(8, size.height() / 20));
}

void PerformanceView::PlaceChildren() {
    const QRect lanes = viewport()->geometry();
    const int headers = std::max(0, lanes.left() - KeyboardStrip::kWidth);
    headers_->setGeometry(0, lanes.top(), headers, lanes.height());
    keys_->setGeometry(headers, lanes.top(), KeyboardStrip::kWidth, lanes.height());
    ruler_->setGeometry(lanes.left(), 0, lanes.width(), MeasureRuler::kHeight);
    corner_->setGeometry(0, 0, lanes.left(), MeasureRuler::kHeight);
    headers_->Relayout(geometry_, verticalScrollBar()->value());
    keys_->SetScene(model_.get(), &geometry_, verticalScrollBar()->value());
    ruler_->SetScene(model_.get(), &geometry_, horizontalScrollBar()->value());
    UpdateSelectionViews();
}

void PerformanceView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Before the first zoom is chosen a new size is another chance to choose it. After FitAll the
    // score is fitted again to the new size; any other zoom is kept and just the bars and children
    // are adjusted.
    if (!zoomChosen_) {
        UpdateScrollBars();
        PlaceChildren();
        ChooseFirstZoom();
        return;
    }
    if (fitted_) {
        FitAll();
        return;
    }
    UpdateScrollBars();
    PlaceChildren();
}

void PerformanceView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // Once the layouts around the view have given it its size.
    QTimer::singleShot(0, this, &PerformanceView::ChooseFirstZoom);
}

void PerformanceView::scrollContentsBy(int, int) {
    headers_->Relayout(geometry_, verticalScrollBar()->value());
    keys_->SetScene(model_.get(), &geometry_, verticalScrollBar()->value());
    ruler_->SetScene(model_.get(), &geometry_, horizontalScrollBar()->value());
    viewport()->update();
}

QPoint PerformanceView::ScrollOffset() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// --- Zoom -----------------------------------------------------------------------------------------

void PerformanceView::SetZoom(double pixelsPerQuarter, double keyPixels) {
    // A score without length counts as one tick, so the division below has no zero.
    const int32_t end = model_ != nullptr ? std::max<int32_t>(model_->Timeline().End(), 1) : 1024;
    // No further out than a quarter of the viewport for the whole score.
    const double least = std::max(1.0, viewport()->width() / 4.0) / end * 1024.0;
    // With a viewport of 800 pixels and a score of 8192 ticks, least is 200 / 8192 * 1024 = 25
    // pixels a quarter. For a very short score it can exceed the maximum, and std::clamp needs its
    // lower bound no higher than its upper, hence the std::min.
    const double pixels =
        std::clamp(pixelsPerQuarter, std::min(least, kMaxPixelsPerQuarter), kMaxPixelsPerQuarter);
    // A zoom set by hand ends the fit, so later resizes keep it. FitAll comes through here as well
    // and sets the flag again afterwards.
    fitted_ = false;
    zoomChosen_ = true;
    geometry_.Layout(model_ != nullptr ? *model_ : ScoreModel(), pixels / 1024.0, keyPixels);
    UpdateScrollBars();
    PlaceChildren();
    viewport()->update();
    emit ZoomChanged();
}

// Keeps the tick under anchorX, or under the viewport's middle, in its place. The tick must be
// worked out before SetZoom changes the scale; if it then lies at content pixel 2300 and the
// anchor is 300, the bar goes to 2000. The scroll bar limits the value at the score's ends.
void PerformanceView::ZoomTime(double factor, std::optional<int> anchorX) {
    const int anchor = anchorX.value_or(viewport()->width() / 2);
    const double tick =
        (anchor + horizontalScrollBar()->value() - LaneGeometry::kLeftPad) / geometry_.PixelsPerTick();
    SetZoom(PixelsPerQuarter() * factor, KeyPixels());
    horizontalScrollBar()->setValue(int(std::lround(geometry_.X(int32_t(tick)) - anchor)));
}

// Keeps the middle of the viewport at the same fraction of the total height. With 1000 pixels of
// lanes, a viewport of 400 and a scroll of 300, the middle is at 0.5; at a total of 2000 the
// scroll becomes 1000 - 200 = 800.
void PerformanceView::ZoomKeys(double factor) {
    const double middle =
        (verticalScrollBar()->value() + viewport()->height() / 2.0) / std::max(1, geometry_.TotalHeight());
    SetZoom(PixelsPerQuarter(), KeyPixels() * factor);
    verticalScrollBar()->setValue(
        int(std::lround(middle * geometry_.TotalHeight() - viewport()->height() / 2.0)));
}

void PerformanceView::FitAll() {
    if (model_ == nullptr) {
        return;
    }
    const QSize size = viewport()->size();
    const double pixels = (size.width() - 2.0 * LaneGeometry::kLeftPad) /
                          std::max<double>(model_->Timeline().End(), 1.0) * 1024.0;
    double low = LaneGeometry::kMinKeyPixels, high = LaneGeometry::kMaxKeyPixels;
    for (int i = 0; i < 40; ++i) {
        const double middle = (low + high) / 2.0;
        (geometry_.HeightAt(*model_, middle) <= size.height() ? low : high) = middle;
    }
    SetZoom(pixels, low);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    fitted_ = true;
}

void PerformanceView::ResetZoom() {
    SetZoom(LaneGeometry::kDefaultPixelsPerQuarter, LaneGeometry::kDefaultKeyPixels);
}

// --- Playback -------------------------------------------------------------------------------------

void PerformanceView::SetCursor(std::optional<ScorePosition> position) {
    // No position, no model or a measure outside the score leaves tick empty, which hides the
    // cursor.
    std::optional<int32_t> tick;
    if (position && model_ != nullptr && position->measure >= 1 &&
        position->measure <= model_->Timeline().MeasureCount()) {
        tick = model_->Timeline().TickOf(*position);
    }
    if (tick == cursor_) {
        return;
    }
    // Playback moves the cursor often, so just a strip 6 pixels wide is repainted at the old place
    // and at the new one. At x = 100 it covers 97 to 102.
    const auto strip = [this](int32_t at) {
        const int x = int(std::floor(geometry_.X(at))) - horizontalScrollBar()->value();
        return QRect(x - 3, 0, 6, viewport()->height());
    };
    if (cursor_) {
        viewport()->update(strip(*cursor_));
    }
    cursor_ = tick;
    if (cursor_) {
        viewport()->update(strip(*cursor_));
    }
    ruler_->SetCursor(cursor_);
}

// Works the position out from the stored tick, as the one given to SetCursor is not kept.
std::optional<ScorePosition> PerformanceView::Cursor() const {
    if (!cursor_ || model_ == nullptr) {
        return std::nullopt;
    }
    return model_->Timeline().PositionAt(*cursor_);
}

void PerformanceView::EnsureVisible(const ScorePosition& position) {
    if (model_ == nullptr) {
        return;
    }
    // Scrolls just when the position is within an eighth of the viewport's width of either edge,
    // or beyond, and then puts it an eighth from the left. With 800 pixels scrolled to 1000, x =
    // 1500 moves nothing, while x = 1750 scrolls to 1650 and leaves room ahead.
    const int x = int(geometry_.X(model_->Timeline().TickOf(position)));
    const int margin = viewport()->width() / 8;
    const int left = horizontalScrollBar()->value();
    if (x < left + margin || x > left + viewport()->width() - margin) {
        horizontalScrollBar()->setValue(x - margin);
    }
}

// --- Lanes ----------------------------------------------------------------------------------------

LaneHeader* PerformanceView::Header(int lane) const {
    return headers_->Header(lane);
}

void PerformanceView::FitHeaders() {
    Relayout();
}

// A lane outside the model is ignored, and a lane may have no header. The flag reaches the painter
// through the scene, hence the repaint.
void PerformanceView::SetLaneDimmed(int lane, bool dimmed) {
    if (lane < 0 || lane >= int(dimmed_.size())) {
        return;
    }
    dimmed_[size_t(lane)] = dimmed;
    if (LaneHeader* header = Header(lane)) {
        header->SetDimmed(dimmed);
    }
    viewport()->update();
}

void PerformanceView::SetSharedPitchScale(bool shared) {
    if (shared == geometry_.SharedKeys()) {
        return;
    }
    geometry_.SetSharedKeys(shared);
    if (fitted_) {
        FitAll();
    } else {
        Relayout();
    }
}

void PerformanceView::SetColourByVelocity(bool on) {
    if (on != colourByVelocity_) {
        colourByVelocity_ = on;
        viewport()->update();
    }
}

// --- Where things are -----------------------------------------------------------------------------

QPoint PerformanceView::PointAt(int lane, int32_t tick, std::optional<int> key) const {
    if (lane < 0 || lane >= geometry_.LaneCount()) {
        return QPoint();
    }
    const LaneBox& box = geometry_.Box(lane);
    double y = box.top + box.noteHeight / 2.0;
    if (key) {
        // Higher keys are drawn higher, so the top of key - 1 is the bottom of this key's row, and
        // the mean of both is its middle.
        y = (geometry_.KeyTop(lane, *key) + geometry_.KeyTop(lane, *key - 1)) / 2.0;
    }
    return QPoint(int(std::floor(geometry_.X(tick))) - horizontalScrollBar()->value(),
                  int(std::floor(y)) - verticalScrollBar()->value());
}

QRect PerformanceView::NoteRect(const NoteRef& ref) const {
    // A reference outside the model gives an empty rectangle, so callers need not check it first.
    if (model_ == nullptr || ref.lane < 0 || ref.lane >= int(model_->Lanes().size()) ||
        ref.note >= model_->Lanes()[size_t(ref.lane)].notes.size()) {
        return QRect();
    }
    const LaneNote& note = model_->Lanes()[size_t(ref.lane)].notes[ref.note];
    const int left = int(std::floor(geometry_.X(note.SoundingStart()))) - horizontalScrollBar()->value();
    const int right = int(std::floor(geometry_.X(note.SoundingEnd()))) - horizontalScrollBar()->value();
    const int top = int(std::floor(geometry_.KeyTop(ref.lane, note.key))) - verticalScrollBar()->value();
    const int bottom =
        int(std::floor(geometry_.KeyTop(ref.lane, note.key - 1))) - verticalScrollBar()->value();
    // Both corners are included, hence the - 1. The std::max keeps a note at least one pixel wide
    // and high: from 100.2 to 100.9, left and right are both 100, and the width is 1 instead of 0.
    return QRect(QPoint(left, top), QPoint(std::max(left, right - 1), std::max(top, bottom - 1)));
}

std::optional<NoteRef> PerformanceView::NoteAt(const QPoint& point) const {
    if (model_ == nullptr || geometry_.LaneCount() == 0) {
        return std::nullopt;
    }
    const double x = point.x() + horizontalScrollBar()->value();
    const double y = point.y() + verticalScrollBar()->value();
    const int laneIndex = geometry_.LaneAt(y);
    const LaneBox& box = geometry_.Box(laneIndex);
    const Lane& lane = model_->Lanes()[size_t(laneIndex)];
    const bool inNotes = y >= box.top && y < box.top + box.noteHeight;
    const bool inVelocity = y >= box.velocityTop && y < box.bottom;
    if (!inNotes && !inVelocity) {
        return std::nullopt;
    }
    const double slack = kHitTolerance / geometry_.PixelsPerTick();
    const int32_t tick = geometry_.TickAt(x);
    const int key = inNotes ? geometry_.KeyAt(laneIndex, y) : 0;
    const double rowPixels =
        double(box.noteHeight) / double(geometry_.HighKey(laneIndex) - geometry_.LowKey(laneIndex) + 1);
    const int keySlack = rowPixels >= kHitTolerance ? 0 : int(std::ceil(kHitTolerance / rowPixels));
    const auto begin = std::lower_bound(lane.notes.begin(), lane.notes.end(),
                                        int64_t(tick) - lane.reachAfter - int64_t(slack),
                                        [](const LaneNote& n, int64_t t) { return n.tick < t; });
    std::optional<NoteRef> best;
    double bestScore = 0;
    for (auto it = begin; it != lane.notes.end() && it->tick <= int64_t(tick) + lane.reachBefore + slack;
         ++it) {
        double score = 0;
        if (inNotes) {
            const int keyDistance = std::abs(int(it->key) - key);
            const double left = std::min(it->tick, it->SoundingStart()) - slack;
            const double right = std::max(it->tick + it->length, it->SoundingEnd()) + slack;
            if (keyDistance > keySlack || tick < left || tick > right) {
                continue;
            }
            score = keyDistance * 1e9 + std::abs(double(tick) - (it->tick + it->length / 2.0));
        } else {
            const double distance = std::abs(double(tick) - it->SoundingStart());
            if (distance > slack) {
                continue;
            }
            score = distance;
        }
        if (!best || score < bestScore) {
            best = NoteRef{laneIndex, uint32_t(it - lane.notes.begin())};
            bestScore = score;
        }
    }
    return best;
}

// --- Painting -------------------------------------------------------------------------------------

void PerformanceView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    if (model_ == nullptr) {
        painter.fillRect(event->rect(), palette::kGap);
        return;
    }
    LaneScene scene;
    scene.model = model_.get();
    scene.geometry = &geometry_;
    scene.scroll = ScrollOffset();
    scene.exposed = event->rect() & viewport()->rect();
    scene.hasSelection = hasSelection_;
    scene.selectionFirstLane = selectionFirstLane_;
    scene.selectionLastLane = selectionLastLane_;
    scene.selectionStart = selectionStart_;
    scene.selectionEnd = selectionEnd_;
    scene.hover = hover_;
    scene.cursor = cursor_;
    scene.dimmed = &dimmed_;
    scene.colourByVelocity = colourByVelocity_;
    painter_.Paint(painter, scene);
    PaintEditPreview(painter);
}

// --- Selection ------------------------------------------------------------------------------------

void PerformanceView::ShowSelection(const EREGION& region) {
    // Slots count from 1 and lanes from 0, so slots 2 to 3 become lanes 1 to 2. A region that does
    // not fit the model clears the selection. No signal is sent, unlike in Select, so a host that
    // sets the selection does not get it back as an edit.
    int32_t start = 0, end = 0;
    const int lanes = model_ != nullptr ? int(model_->Lanes().size()) : 0;
    if (model_ == nullptr || region.startSlot < 1 || region.endSlot > lanes ||
        region.endSlot < region.startSlot || !model_->Timeline().RegionSpan(region, &start, &end)) {
        hasSelection_ = false;
    } else {
        hasSelection_ = true;
        selectionFirstLane_ = region.startSlot - 1;
        selectionLastLane_ = region.endSlot - 1;
        selectionStart_ = start;
        selectionEnd_ = end;
    }
    UpdateSelectionViews();
    viewport()->update();
}

EREGION PerformanceView::Selection() const {
    if (!hasSelection_ || model_ == nullptr) {
        return EREGION{};
    }
    return model_->Timeline().SpanRegion(int16_t(selectionFirstLane_ + 1), int16_t(selectionLastLane_ + 1),
                                         selectionStart_, selectionEnd_);
}

void PerformanceView::UpdateSelectionViews() {
    if (hasSelection_) {
        headers_->SetSelectedLanes(selectionFirstLane_, selectionLastLane_);
        ruler_->SetSelectionSpan(std::make_pair(selectionStart_, selectionEnd_));
    } else {
        // The range 0 to -1 is empty, so no header is marked.
        headers_->SetSelectedLanes(0, -1);
        ruler_->SetSelectionSpan(std::nullopt);
    }
}

// The user's selections end here. The lanes must be in order and inside the model and start before
// end; nothing is checked here, the callers see to it.
void PerformanceView::Select(int firstLane, int lastLane, int32_t start, int32_t end) {
    hasSelection_ = true;
    selectionFirstLane_ = firstLane;
    selectionLastLane_ = lastLane;
    selectionStart_ = start;
    selectionEnd_ = end;
    UpdateSelectionViews();
    viewport()->update();
    emit SelectionEdited(Selection());
}

void PerformanceView::ClearSelection() {
    // Clearing an empty selection repaints but sends no signal.
    const bool had = hasSelection_;
    hasSelection_ = false;
    UpdateSelectionViews();
    viewport()->update();
    if (had) {
        emit SelectionEdited(EREGION{});
    }
}

// Gives the bar line or note bound nearest to tick, over the lanes given. In a measure from 4096
// to 8192, tick 5000 is 904 from the start; a bound at 5120 is 120 away and wins. The bar line
// before tick is held first, so it wins ties.
int32_t PerformanceView::Snap(int firstLane, int lastLane, int32_t tick) const {
    const ScoreTimeline& timeline = model_->Timeline();
    const int measure = timeline.MeasureAt(tick);
    int32_t best = timeline.MeasureStart(measure);
    best = NearestIn({timeline.MeasureStart(measure + 1)}, tick, best);
    for (int lane = firstLane; lane <= lastLane; ++lane) {
        best = NearestIn(model_->Lanes()[size_t(lane)].bounds, tick, best);
    }
    return std::clamp(best, 0, timeline.End());
}

// The first bound after tick in the lanes given, or the next bar line if that comes sooner. With
// bounds 1024 and 2048, tick 1024 gives 2048, as upper_bound passes over an equal value. The
// result is at least tick + 1, so a span made from it is not empty.
int32_t PerformanceView::NextBound(int firstLane, int lastLane, int32_t tick) const {
    const ScoreTimeline& timeline = model_->Timeline();
    int32_t next = timeline.MeasureStart(timeline.MeasureAt(tick) + 1);
    if (next <= tick) {
        next = timeline.End();
    }
    for (int lane = firstLane; lane <= lastLane; ++lane) {
        const std::vector<int32_t>& bounds = model_->Lanes()[size_t(lane)].bounds;
        const auto after = std::upper_bound(bounds.begin(), bounds.end(), tick);
        if (after != bounds.end()) {
            next = std::min(next, *after);
        }
    }
    return std::max(next, tick + 1);
}

// The anchor stays as it was, so the drag may cross it and go the other way; the minimum and
// maximum put both ends in order.
void PerformanceView::DragNotesTo(int lane, int32_t tick) {
    const int first = std::min(anchorLane_, lane);
    const int last = std::max(anchorLane_, lane);
    int32_t start = Snap(first, last, std::min(anchorTick_, tick));
    int32_t end = Snap(first, last, std::max(anchorTick_, tick));
    // A start that snapped to the score's end would leave nothing to select, so it moves back to
    // the last measure's start.
    if (start >= model_->Timeline().End()) {
        start = model_->Timeline().MeasureStart(model_->Timeline().MeasureCount());
    }
    // Both ends can snap to one bound: with bounds 1024 and 2048, a drag from 1100 to 1200 gives
    // 1024 twice, and the end then becomes 2048.
    if (end <= start) {
        end = NextBound(first, last, start);
    }
    Select(first, last, start, end);
}

void PerformanceView::DragMeasuresTo(int32_t tick) {
    if (model_ == nullptr || model_->Lanes().empty()) {
        return;
    }
    const ScoreTimeline& timeline = model_->Timeline();
    const int from = timeline.MeasureAt(std::min(anchorTick_, tick));
    const int to = timeline.MeasureAt(std::max(anchorTick_, tick));
    // The start of the measure after the last one is the exclusive end. Every lane is taken in.
    Select(0, int(model_->Lanes().size()) - 1, timeline.MeasureStart(from), timeline.MeasureStart(to + 1));
}

void PerformanceView::DragLanesTo(int lane) {
    if (model_ == nullptr) {
        return;
    }
    Select(std::min(anchorLane_, lane), std::max(anchorLane_, lane), 0, model_->Timeline().End());
}

void PerformanceView::StartExtending(int lane, int32_t tick) {
    // The anchor is the selection's corner farthest from the press.
    anchorLane_ = std::abs(lane - selectionFirstLane_) >= std::abs(lane - selectionLastLane_)
                      ? selectionFirstLane_
                      : selectionLastLane_;
    // With 1024 to 4096 selected, a press at 5000 is farther from the start, which stays, and the
    // span grows; a press at 1500 keeps 4096 and shrinks it. The drag begins at once, without the
    // pixel threshold.
    anchorTick_ = std::abs(int64_t(tick) - selectionStart_) >= std::abs(int64_t(tick) - selectionEnd_)
                      ? selectionStart_
                      : selectionEnd_;
    drag_ = Drag::Notes;
    DragNotesTo(lane, tick);
}

// --- Input ----------------------------------------------------------------------------------------

bool PerformanceView::viewportEvent(QEvent* event) {
    // No move event comes once the pointer has left, so the last note would stay marked.
    if (event->type() == QEvent::Leave) {
        SetHover(std::nullopt);
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void PerformanceView::SetHover(std::optional<NoteRef> hover) {
    if (hover == hover_) {
        return;
    }
    const std::optional<NoteRef> previous = hover_;
    if (hover_) {
        viewport()->update(NoteRect(*hover_).adjusted(-4, -4, 4, 4));
    }
    hover_ = hover;
    if (hover_) {
        viewport()->update(NoteRect(*hover_).adjusted(-4, -4, 4, 4));
    }
    // The velocity shown beside the stem, in the velocity lane.
    for (const std::optional<NoteRef>& shown : {previous, hover_}) {
        if (shown && shown->lane < geometry_.LaneCount()) {
            const LaneBox& box = geometry_.Box(shown->lane);
            const int x = SoundingEdgeX(*shown, false);
            viewport()->update(
                QRect(x - 4, box.velocityTop - verticalScrollBar()->value(), 48, box.velocityHeight));
        }
    }
    keys_->SetLitKey(hover_ ? hover_->lane : -1, hover_ ? NoteOf(*hover_).key : -1);
    emit NoteHovered(hover_ ? hover_->lane : -1, hover_ ? int(hover_->note) : -1);
}

void PerformanceView::mousePressEvent(QMouseEvent* event) {
    if (model_ == nullptr || event->button() != Qt::LeftButton || model_->Lanes().empty()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    pressPoint_ = event->position().toPoint();
    if (const Grip grip = GripAt(pressPoint_, NoteAt(pressPoint_)); grip.drag != Drag::None) {
        StartEdit(grip, pressPoint_, (event->modifiers() & Qt::ShiftModifier) != 0);
        return;
    }
    const int lane = geometry_.LaneAt(pressPoint_.y() + verticalScrollBar()->value());
    const int32_t tick = geometry_.TickAt(pressPoint_.x() + horizontalScrollBar()->value());
    if ((event->modifiers() & Qt::ShiftModifier) != 0 && hasSelection_) {
        StartExtending(lane, tick);
        return;
    }
    anchorLane_ = lane;
    anchorTick_ = tick;
    drag_ = Drag::Pending;
}

void PerformanceView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (model_ == nullptr) {
        return;
    }
    if (drag_ == Drag::None) {
        const std::optional<NoteRef> note = NoteAt(at);
        SetHover(note);
        const Drag grip = GripAt(at, note).drag;
        viewport()->setCursor(grip == Drag::Stem                                 ? Qt::SizeVerCursor
                              : grip == Drag::StartEdge || grip == Drag::EndEdge ? Qt::SizeHorCursor
                              : grip == Drag::Line                               ? Qt::CrossCursor
                                                                                 : Qt::ArrowCursor);
        return;
    }
    if (edit_.drag != Drag::None) {
        MoveEdit(at);
        return;
    }
    if (drag_ == Drag::Pending && (at - pressPoint_).manhattanLength() >= kDragThreshold) {
        drag_ = Drag::Notes;
    }
    if (drag_ == Drag::Notes) {
        DragNotesTo(geometry_.LaneAt(at.y() + verticalScrollBar()->value()),
                    geometry_.TickAt(at.x() + horizontalScrollBar()->value()));
    }
}

void PerformanceView::mouseReleaseEvent(QMouseEvent* event) {
    if (model_ == nullptr || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (edit_.drag != Drag::None) {
        FinishEdit(at);
        return;
    }
    if (drag_ == Drag::Pending) {
        Click(at);
    } else if (drag_ == Drag::Notes) {
        DragNotesTo(geometry_.LaneAt(at.y() + verticalScrollBar()->value()),
                    geometry_.TickAt(at.x() + horizontalScrollBar()->value()));
    }
    drag_ = Drag::None;
}

void PerformanceView::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch is 120, so steps is 1 for it and a fraction for finer devices. Two
    // notches zoom by 1.25 * 1.25 = 1.5625, and one back by 0.8.
    const double steps = event->angleDelta().y() / 120.0;
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        if ((event->modifiers() & Qt::ShiftModifier) != 0) {
            ZoomKeys(std::pow(kStep, steps));
        } else {
            ZoomTime(std::pow(kStep, steps), int(event->position().x()));
        }
        event->accept();
        return;
    }
    if ((event->modifiers() & Qt::ShiftModifier) != 0) {
        // Turning the wheel up gives positive steps and scrolls left, hence the minus; one notch
        // moves three single steps.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                        int(steps * horizontalScrollBar()->singleStep() * 3));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PerformanceView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (edit_.drag != Drag::None) {
            edit_ = Grip{};
            drag_ = Drag::None;
            viewport()->update();
            return;
        }
        drag_ = Drag::None;
        ClearSelection();
        return;
    }
    const bool fine = (event->modifiers() & Qt::ShiftModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Left:
        Nudge(true, -1, fine);
        return;
    case Qt::Key_Right:
        Nudge(true, 1, fine);
        return;
    case Qt::Key_Up:
        Nudge(false, 1, fine);
        return;
    case Qt::Key_Down:
        Nudge(false, -1, fine);
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PerformanceView::contextMenuEvent(QContextMenuEvent* event) {
    if (model_ == nullptr) {
        return;
    }
    // A note outside the selection is what the menu is about: its entry is selected first.
    if (const std::optional<NoteRef> note = NoteAt(event->pos()); note) {
        const std::vector<uint32_t> selected = SelectedRows();
        const uint32_t row = NoteOf(*note).row;
        if (std::find(selected.begin(), selected.end(), row) == selected.end()) {
            const tvxhost::NoteRow& held = model_->Rows()[row];
            const int32_t start = model_->Timeline().MeasureStart(held.measure) + held.pos;
            Select(note->lane, note->lane, start, NextBound(note->lane, note->lane, start));
            emit NoteClicked(note->lane, int(note->note));
        }
    }
    emit PerformanceMenuRequested(event->globalPos());
    event->accept();
}

// --- Editing --------------------------------------------------------------------------------------

int PerformanceView::StemTopAt(int lane, int velocity) const {
    if (lane < 0 || lane >= geometry_.LaneCount()) {
        return 0;
    }
    return geometry_.StemTop(lane, velocity) - verticalScrollBar()->value();
}

int PerformanceView::SoundingEdgeX(const NoteRef& ref, bool end) const {
    if (model_ == nullptr || ref.lane < 0 || ref.lane >= int(model_->Lanes().size()) ||
        ref.note >= model_->Lanes()[size_t(ref.lane)].notes.size()) {
        return 0;
    }
    const LaneNote& note = NoteOf(ref);
    return int(std::floor(geometry_.X(end ? note.SoundingEnd() : note.SoundingStart()))) -
           horizontalScrollBar()->value();
}

std::vector<uint32_t> PerformanceView::SelectedRows() const {
    if (model_ == nullptr || !hasSelection_) {
        return {};
    }
    return tvxhost::NoteIndexesInRegion(model_->Rows(), Selection());
}

PerformanceView::Grip PerformanceView::GripAt(const QPoint& point, const std::optional<NoteRef>& note) const {
    Grip grip;
    if (model_ == nullptr || geometry_.LaneCount() == 0) {
        return grip;
    }
    const double y = point.y() + verticalScrollBar()->value();
    const int lane = geometry_.LaneAt(y);
    const LaneBox& box = geometry_.Box(lane);
    if (y >= box.velocityTop && y < box.bottom) {
        grip.drag = note ? Drag::Stem : Drag::Line;
        grip.note = note.value_or(NoteRef{});
        grip.lane = lane;
        return grip;
    }
    if (!note) {
        return grip;
    }
    const QRect rect = NoteRect(*note);
    if (point.y() < rect.top() || point.y() > rect.bottom() || rect.width() < 2 * kEdgeGrip + 2) {
        return grip;
    }
    const int left = SoundingEdgeX(*note, false);
    const int right = SoundingEdgeX(*note, true);
    if (std::abs(point.x() - left) <= kEdgeGrip) {
        grip.drag = Drag::StartEdge;
    } else if (std::abs(point.x() - right) <= kEdgeGrip) {
        grip.drag = Drag::EndEdge;
    } else {
        return grip;
    }
    grip.note = *note;
    grip.lane = note->lane;
    return grip;
}

void PerformanceView::StartEdit(const Grip& grip, const QPoint& point, bool fine) {
    edit_ = grip;
    editPoint_ = point;
    fine_ = fine;
    drag_ = grip.drag;
    if (grip.drag == Drag::Stem) {
        pressVelocity_ = NoteOf(grip.note).velocity;
    } else if (grip.drag == Drag::StartEdge || grip.drag == Drag::EndEdge) {
        const LaneNote& note = NoteOf(grip.note);
        pressOffset_ = grip.drag == Drag::StartEdge ? note.start : note.end;
    }
    viewport()->update();
}

int PerformanceView::StemDragVelocity(const QPoint& point) const {
    const int velocity = fine_ ? pressVelocity_ + (pressPoint_.y() - point.y())
                               : geometry_.VelocityAt(edit_.lane, point.y() + verticalScrollBar()->value());
    return std::clamp(velocity, 1, 127);
}

int16_t PerformanceView::EdgeDragOffset(const QPoint& point) const {
    const double ticks = (point.x() - pressPoint_.x()) / geometry_.PixelsPerTick() / (fine_ ? 4.0 : 1.0);
    return int16_t(std::clamp<long>(pressOffset_ + std::lround(ticks), INT16_MIN, INT16_MAX));
}

void PerformanceView::MoveEdit(const QPoint& point) {
    editPoint_ = point;
    viewport()->update();
}

bool PerformanceView::LineRamp(int lane, const QPoint& from, const QPoint& to, ShapeRequest* request) const {
    const double scrollX = horizontalScrollBar()->value(), scrollY = verticalScrollBar()->value();
    const int32_t fromTick = geometry_.TickAt(from.x() + scrollX),
                  toTick = geometry_.TickAt(to.x() + scrollX);
    const double fromVelocity = std::clamp(geometry_.VelocityAt(lane, from.y() + scrollY), 1, 127);
    const double toVelocity = std::clamp(geometry_.VelocityAt(lane, to.y() + scrollY), 1, 127);
    const int32_t low = std::min(fromTick, toTick), high = std::max(fromTick, toTick);
    // The notes whose stems the line passes over; the ramp runs by their places as the line does.
    const auto along = [&](int64_t tick) {
        return toTick == fromTick ? toVelocity
                                  : fromVelocity + (toVelocity - fromVelocity) * double(tick - fromTick) /
                                                       double(toTick - fromTick);
    };
    int64_t first = INT64_MAX, last = INT64_MIN;
    request->rows.clear();
    for (const LaneNote& note : model_->Lanes()[size_t(lane)].notes) {
        const int32_t stem = note.SoundingStart();
        if (stem < low || stem > high) {
            continue;
        }
        request->rows.push_back(note.row);
        const tvxhost::NoteRow& row = model_->Rows()[note.row];
        const int64_t place = model_->Timeline().MeasureStart(row.measure) + row.pos;
        first = std::min(first, place);
        last = std::max(last, place);
    }
    if (request->rows.empty()) {
        return false;
    }
    request->plan = tvxalign::ShapePlan{};
    request->plan.velocity =
        first == last ? tvxalign::ShapeOp::Set(std::round(along(first)), tvxalign::ShapeUnit::Midi)
                      : tvxalign::ShapeOp::Ramp(along(first), along(last), tvxalign::ShapeUnit::Midi);
    return true;
}

void PerformanceView::Click(const QPoint& at) {
    // A note's entry is selected, anywhere else nothing.
    const std::optional<NoteRef> note = NoteAt(at);
    if (note) {
        const tvxhost::NoteRow& row = model_->Rows()[NoteOf(*note).row];
        const int32_t start = model_->Timeline().MeasureStart(row.measure) + row.pos;
        Select(note->lane, note->lane, start, NextBound(note->lane, note->lane, start));
        emit NoteClicked(note->lane, int(note->note));
    } else {
        ClearSelection();
    }
}

void PerformanceView::FinishEdit(const QPoint& point) {
    // A press that did not move is a click, on a stem or an edge as on the rest of a note.
    if ((point - pressPoint_).manhattanLength() < kDragThreshold) {
        edit_ = Grip{};
        drag_ = Drag::None;
        viewport()->update();
        Click(point);
        return;
    }
    ShapeRequest request;
    const bool asked = model_ != nullptr && EditRequest(point, &request);
    edit_ = Grip{};
    drag_ = Drag::None;
    viewport()->update();
    if (asked) {
        emit ShapeRequested(request);
    }
}

bool PerformanceView::EditRequest(const QPoint& point, ShapeRequest* out) const {
    const Grip& grip = edit_;
    ShapeRequest& request = *out;
    switch (grip.drag) {
    case Drag::Stem: {
        const int velocity = StemDragVelocity(point);
        if (point == pressPoint_ || velocity == pressVelocity_) {
            return false;
        }
        request.rows = {NoteOf(grip.note).row};
        request.plan.velocity = tvxalign::ShapeOp::Set(velocity, tvxalign::ShapeUnit::Midi);
        break;
    }
    case Drag::StartEdge:
    case Drag::EndEdge: {
        const int16_t offset = EdgeDragOffset(point);
        if (offset == pressOffset_) {
            return false;
        }
        request.rows = {NoteOf(grip.note).row};
        (grip.drag == Drag::StartEdge ? request.plan.start : request.plan.end) =
            tvxalign::ShapeOp::Set(offset, tvxalign::ShapeUnit::Host);
        break;
    }
    case Drag::Line:
        return (point - pressPoint_).manhattanLength() >= kDragThreshold &&
               LineRamp(grip.lane, pressPoint_, point, &request);
    default:
        return false;
    }
    return true;
}

void PerformanceView::Nudge(bool time, int direction, bool fine) {
    ShapeRequest request;
    request.rows = SelectedRows();
    if (request.rows.empty()) {
        return;
    }
    if (time) {
        const double milliseconds = direction * (fine ? 1.0 : kNudgeMilliseconds);
        request.plan.start = request.plan.end =
            tvxalign::ShapeOp::Add(milliseconds, tvxalign::ShapeUnit::Milliseconds);
        request.plan.label = direction < 0 ? "Nudge earlier" : "Nudge later";
    } else {
        request.plan.velocity =
            tvxalign::ShapeOp::Add(direction * (fine ? 10 : 1), tvxalign::ShapeUnit::Midi);
        request.plan.label = direction < 0 ? "Nudge velocity down" : "Nudge velocity up";
    }
    emit ShapeRequested(request);
}

void PerformanceView::PaintEditPreview(QPainter& painter) {
    if (edit_.drag == Drag::None || model_ == nullptr) {
        return;
    }
    const int scrollX = horizontalScrollBar()->value(), scrollY = verticalScrollBar()->value();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto label = [&](const QPoint& at, const QString& text) {
        const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-3, -1, 3, 1);
        const QRect placed(at + QPoint(6, -box.height() - 2), box.size());
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::kHover);
        painter.drawRoundedRect(placed, 3, 3);
        painter.setPen(Qt::white);
        painter.drawText(placed, Qt::AlignCenter, text);
    };
    switch (edit_.drag) {
    case Drag::Stem: {
        const int velocity = StemDragVelocity(editPoint_);
        const int x = SoundingEdgeX(edit_.note, false);
        const int top = geometry_.StemTop(edit_.lane, velocity) - scrollY;
        const LaneBox& box = geometry_.Box(edit_.lane);
        painter.fillRect(QRect(x, top, 3, box.velocityTop + box.velocityHeight - scrollY - top),
                         palette::kChanged);
        label(QPoint(x, top), QString::number(velocity));
        break;
    }
    case Drag::StartEdge:
    case Drag::EndEdge: {
        const LaneNote& note = NoteOf(edit_.note);
        const int16_t offset = EdgeDragOffset(editPoint_);
        const int32_t start = edit_.drag == Drag::StartEdge ? note.tick + offset : note.SoundingStart();
        const int32_t end =
            edit_.drag == Drag::EndEdge ? note.tick + note.length + offset : note.SoundingEnd();
        const QRect rect = NoteRect(edit_.note);
        const int left = int(std::floor(geometry_.X(start))) - scrollX;
        const int right = int(std::floor(geometry_.X(end))) - scrollX;
        painter.setPen(QPen(palette::kChanged, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRect(QPoint(left, rect.top()), QPoint(std::max(left + 1, right - 1), rect.bottom())));
        label(
            QPoint(edit_.drag == Drag::StartEdge ? left : right, rect.top()),
            QStringLiteral("%1 %2").arg(edit_.drag == Drag::StartEdge ? tr("start") : tr("end")).arg(offset));
        break;
    }
    case Drag::Line: {
        painter.setPen(QPen(palette::kChanged, 2));
        painter.drawLine(pressPoint_, editPoint_);
        ShapeRequest request;
        if (LineRamp(edit_.lane, pressPoint_, editPoint_, &request)) {
            // Where each stem under the line goes: a mark on the line at the stem.
            painter.setPen(QPen(palette::kGhost, 1));
            painter.setBrush(palette::kChanged);
            const double run = std::max(1, std::abs(editPoint_.x() - pressPoint_.x()));
            for (const uint32_t row : request.rows) {
                int lane = 0;
                uint32_t index = 0;
                if (!model_->NoteOfRow(row, &lane, &index)) {
                    continue;
                }
                const int x = SoundingEdgeX(NoteRef{lane, index}, false) + 1;
                const double along = std::abs(x - pressPoint_.x()) / run;
                const double y = pressPoint_.y() + along * (editPoint_.y() - pressPoint_.y());
                painter.drawEllipse(QPointF(x, y), 3.0, 3.0);
            }
            label(editPoint_,
                  request.rows.size() == 1 ? tr("1 note") : tr("%1 notes").arg(request.rows.size()));
        }
        break;
    }
    default:
        break;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace workbench
