#include "apps/workbench/measureruler.h"

#include "apps/workbench/viewpalette.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace workbench {

MeasureRuler::MeasureRuler(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Click or drag to select whole measures; Shift extends"));
}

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

int MeasureRuler::NumberStep() const {
    if (model_ == nullptr || geometry_ == nullptr || model_->Timeline().MeasureCount() == 0) {
        return 1;
    }
    const ScoreTimeline& timeline = model_->Timeline();
    // Room for the longest number the file writes, and some air.
    int widest = 0;
    const QFontMetrics metrics(font());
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
    for (int m = first; m <= last && m >= 1; ++m) {
        if ((m - 1) % step == 0) {
            shown << QString::fromStdString(model_->MeasureNumber(m));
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
    QFont number = font();
    number.setPixelSize(12);
    number.setBold(true);
    painter.setFont(number);
    const int step = NumberStep();
    const int first = timeline.MeasureAt(geometry_->TickAt(scrollX_ - 60));
    const int last = timeline.MeasureAt(geometry_->TickAt(scrollX_ + width() + 1));
    const double ppt = geometry_->PixelsPerTick();
    for (int m = first; m <= last && m >= 1; ++m) {
        const int left = x(timeline.MeasureStart(m));
        const bool numbered = (m - 1) % step == 0;
        if (numbered || timeline.MeasureLength(m) * ppt * step >= 5.0 * step) {
            painter.fillRect(QRect(left, numbered ? 4 : height() - 10, 1, numbered ? height() - 4 : 9),
                             palette::kBarLine);
        }
        const int32_t beat = model_->Time(m).BeatUnits();
        if (beat * ppt >= 10.0) {
            for (int32_t pos = beat; pos < timeline.MeasureLength(m); pos += beat) {
                painter.fillRect(QRect(x(timeline.MeasureStart(m) + pos), height() - 6, 1, 5),
                                 palette::kBarLine);
            }
        }
        if (numbered) {
            painter.setPen(palette::kRulerText);
            painter.drawText(QPoint(left + 4, 16), QString::fromStdString(model_->MeasureNumber(m)));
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
