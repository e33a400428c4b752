#include "apps/workbench/importoverlay.h"

#include "apps/workbench/performanceview.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace workbench {

namespace {

const QColor kPlayed(0x0e, 0x8f, 0x86); // teal: the take's notes
const QColor kPlayedFill(0x0e, 0x8f, 0x86, 210);
const QColor kMissing(0xd6, 0x2f, 0x2f); // red: not played, and extra
const QColor kWrong(0xf0, 0x8a, 0x00);   // orange: a pitch played wrong

} // namespace

ImportOverlay::ImportOverlay(PerformanceView* view, ImportMarks marks)
    : QWidget(view->viewport()), view_(view), marks_(std::move(marks)) {
    setObjectName(QStringLiteral("importOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(view->viewport()->rect());
    view->viewport()->installEventFilter(this);
    show();
}

bool ImportOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize) {
        setGeometry(view_->viewport()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

QRect ImportOverlay::BarRect(const PerformedBar& bar) const {
    const LaneGeometry& geometry = view_->Geometry();
    if (bar.lane < 0 || bar.lane >= geometry.LaneCount()) {
        return QRect();
    }
    const QPoint scroll = view_->ScrollOffset();
    const int key = std::clamp(bar.key, geometry.LowKey(bar.lane), geometry.HighKey(bar.lane));
    const int left = int(std::floor(geometry.X(bar.tick))) - scroll.x();
    const int right = int(std::floor(geometry.X(bar.tick + std::max(1, bar.length)))) - scroll.x();
    // The lower half of the key's row: the score's note stays in sight above it.
    const int rowTop = int(std::floor(geometry.KeyTop(bar.lane, key))) - scroll.y();
    const int bottom = int(std::floor(geometry.KeyTop(bar.lane, key - 1))) - scroll.y();
    const int top = std::min(bottom - 2, rowTop + (bottom - rowTop) / 2);
    return QRect(QPoint(left, top), QPoint(std::max(left + 2, right - 1), std::max(top + 1, bottom - 1)));
}

void ImportOverlay::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect().adjusted(-40, -40, 40, 40);
    const LaneGeometry& geometry = view_->Geometry();
    const QPoint scroll = view_->ScrollOffset();
    const auto ring = [&](const QRect& r, const QColor& colour) {
        painter.setPen(QPen(colour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(r).adjusted(-2.5, -2.5, 2.5, 2.5), 3, 3);
    };
    const auto bar = [&](const QRect& r, const QColor& line, const QColor& fill) {
        painter.setPen(QPen(line, 1.2));
        painter.setBrush(fill);
        painter.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    };
    const auto velocityDot = [&](const PerformedBar& played, const QColor& colour) {
        const int x = int(std::floor(geometry.X(played.tick))) - scroll.x();
        const int y = view_->StemTopAt(played.lane, played.velocity);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(x + 0.5, y + 0.5), 3.2, 3.2);
    };
    for (const ImportMarks::Match& match : marks_.matches) {
        const QRect played = BarRect(match.played);
        const QRect note = view_->NoteRect(match.note);
        if (!(played | note).intersects(exposed)) {
            continue;
        }
        painter.setPen(QPen(kPlayed, 1.2));
        painter.drawLine(QPointF(played.left() + 0.5, played.center().y() + 0.5),
                         QPointF(note.left() + 0.5, note.top() + 0.5));
        bar(played, kPlayed, kPlayedFill);
        velocityDot(match.played, kPlayed);
    }
    for (const ImportMarks::Missing& missing : marks_.missing) {
        const QRect note = view_->NoteRect(missing.note);
        if (!missing.instead) {
            if (note.intersects(exposed)) {
                ring(note, kMissing);
            }
            continue;
        }
        const QRect struck = BarRect(*missing.instead);
        if (!(struck | note).intersects(exposed)) {
            continue;
        }
        ring(note, kWrong);
        painter.setPen(QPen(kWrong, 1.2, Qt::DashLine));
        painter.drawLine(QPointF(struck.left() + 0.5, struck.center().y() + 0.5),
                         QPointF(note.left() + 0.5, note.center().y() + 0.5));
        bar(struck, kWrong, QColor(kWrong.red(), kWrong.green(), kWrong.blue(), 80));
    }
    for (const PerformedBar& extra : marks_.extra) {
        const QRect r = BarRect(extra);
        if (!r.intersects(exposed)) {
            continue;
        }
        bar(r, kMissing, QColor(kMissing.red(), kMissing.green(), kMissing.blue(), 50));
        const QPointF at(r.left() + 0.5, r.center().y() + 0.5);
        painter.setPen(QPen(kMissing, 1.6));
        painter.drawLine(at + QPointF(-4, -4), at + QPointF(4, 4));
        painter.drawLine(at + QPointF(-4, 4), at + QPointF(4, -4));
    }
}

} // namespace workbench
