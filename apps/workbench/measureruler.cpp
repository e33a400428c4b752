#include "apps/workbench/measureruler.h"

#include "apps/workbench/viewpalette.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace workbench {

MeasureRuler::MeasureRuler(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Click or drag to select whole measures; Shift extends"));
}

// Neither pointer is owned: both must stay valid until the next call, so the view calls this again
// after a new model, layout or scroll position.
void MeasureRuler::SetScene(const ScoreModel* model, const LaneGeometry* geometry, int scrollX) {
    model_ = model;
    geometry_ = geometry;
    scrollX_ = scrollX;
    update();
}

void MeasureRuler::SetSelectionSpan(std::optional<std::pair<int32_t, int32_t>> span) {
    span_ = span;
    update();
}

void MeasureRuler::SetCursor(std::optional<int32_t> tick) {
    cursor_ = tick;
    update();
}

QFont MeasureRuler::NumberFont() const {
    QFont number = font();
    number.setPixelSize(12);
    number.setBold(true);
    return number;
}

// Picks the smallest listed step at which that many average measures have room for the widest
// number plus 10 pixels. With measures of 15 pixels and a widest number of 30, step 1 gives 15 and
// step 2 gives 30, both under 40, so 5 (75 pixels) is taken.
int MeasureRuler::NumberStep() const {
    if (model_ == nullptr || geometry_ == nullptr || model_->Timeline().MeasureCount() == 0) {
        return 1;
    }
    const ScoreTimeline& timeline = model_->Timeline();
    // Room for the longest number the file writes, and some air.
    int widest = 0;
    const QFontMetrics metrics(NumberFont());
    // Long scores are sampled: 640 measures give a stride of 10, so 64 numbers are measured. Below
    // 128 measures the stride is 1.
    for (int m = 1; m <= timeline.MeasureCount(); m += std::max(1, timeline.MeasureCount() / 64)) {
        widest =
            std::max(widest, metrics.horizontalAdvance(QString::fromStdString(model_->MeasureNumber(m))));
    }
    widest = std::max(widest, metrics.horizontalAdvance(QStringLiteral("0000")));
    const double measure = double(timeline.End()) / timeline.MeasureCount() * geometry_->PixelsPerTick();
    for (const int step : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000}) {
        if (measure * step >= widest + 10) {
            return step;
        }
    }
    return 20000;
}

QStringList MeasureRuler::ShownNumbers() const {
    QStringList shown;
    if (model_ == nullptr || geometry_ == nullptr) {
        return shown;
    }
    const ScoreTimeline& timeline = model_->Timeline();
    const int step = NumberStep();
    const int first = timeline.MeasureAt(geometry_->TickAt(scrollX_));
    const int last = timeline.MeasureAt(geometry_->TickAt(scrollX_ + width()));
    const QFontMetrics metrics(NumberFont());
    int free = std::numeric_limits<int>::min();
    // free starts at the lowest int so that the first number passes the test; after that it is
    // where the last number ends, plus 6 pixels of air.
    for (int m = first; m <= last && m >= 1; ++m) {
        const int left = int(std::floor(geometry_->X(timeline.MeasureStart(m)))) - scrollX_;
        const QString text = QString::fromStdString(model_->MeasureNumber(m));
        if ((m - 1) % step == 0 && left + 4 >= free && left < width()) {
            shown << text;
            free = left + 4 + metrics.horizontalAdvance(text) + 6;
        }
    }
    return shown;
}

void MeasureRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette::kRuler);
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette::kBarLine);
    if (model_ == nullptr || geometry_ == nullptr || model_->Timeline().MeasureCount() == 0) {
        return;
    }
    const ScoreTimeline& timeline = model_->Timeline();
    const auto x = [&](int32_t tick) { return int(std::floor(geometry_->X(tick))) - scrollX_; };
    if (span_) {
        painter.fillRect(
            QRect(QPoint(x(span_->first), height() - 7), QPoint(x(span_->second) - 1, height() - 2)),
            palette::kSelectionEdge);
    }
    const QFont number = NumberFont();
    painter.setFont(number);
    const int step = NumberStep();
    const int first = timeline.MeasureAt(geometry_->TickAt(scrollX_ - 60));
    const int last = timeline.MeasureAt(geometry_->TickAt(scrollX_ + width() + 1));
    const double ppt = geometry_->PixelsPerTick();
    const QFontMetrics metrics(number);
    int free = std::numeric_limits<int>::min(); // where the next number may start
    for (int m = first; m <= last && m >= 1; ++m) {
        const int left = x(timeline.MeasureStart(m));
        const bool numbered = (m - 1) % step == 0;
        if (numbered || timeline.MeasureLength(m) * ppt * step >= 5.0 * step) {
            painter.fillRect(QRect(left, numbered ? 4 : height() - 10, 1, numbered ? height() - 4 : 9),
                             palette::kBarLine);
        }
        const int32_t beat = model_->Time(m).BeatUnits();
        if (beat * ppt >= 10.0) {
            for (int32_t pos = model_->FirstBeatLine(m); pos < timeline.MeasureLength(m); pos += beat) {
                painter.fillRect(QRect(x(timeline.MeasureStart(m) + pos), height() - 6, 1, 5),
                                 palette::kBarLine);
            }
        }
        // Measures narrower than the average would crowd their numbers: one that would touch the
        // last is left out.
        const QString text = QString::fromStdString(model_->MeasureNumber(m));
        if (numbered && left + 4 >= free) {
            painter.setPen(palette::kRulerText);
            painter.drawText(QPoint(left + 4, 16), text);
            free = left + 4 + metrics.horizontalAdvance(text) + 6;
        }
    }
    if (cursor_) {
        const int at = x(*cursor_);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::kCursor);
        const QPoint triangle[] = {QPoint(at - 6, height() - 12), QPoint(at + 6, height() - 12),
                                   QPoint(at, height() - 1)};
        painter.drawPolygon(triangle, 3);
    }
}

void MeasureRuler::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || geometry_ == nullptr) {
        return;
    }
    // dragging_ lasts from a left press to its release, so moves without such a press emit
    // nothing. Adding scrollX_ turns a position in the widget into one in the whole score's width,
    // which TickAt takes.
    dragging_ = true;
    emit Pressed(geometry_->TickAt(event->position().x() + scrollX_),
                 (event->modifiers() & Qt::ShiftModifier) != 0);
}

void MeasureRuler::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && geometry_ != nullptr) {
        emit Dragged(geometry_->TickAt(event->position().x() + scrollX_));
    }
}

void MeasureRuler::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && geometry_ != nullptr && event->button() == Qt::LeftButton) {
        dragging_ = false;
        emit Released(geometry_->TickAt(event->position().x() + scrollX_));
    }
}

} // namespace workbench
