#include "apps/workbench/keyboardstrip.h"

#include "apps/workbench/viewpalette.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace workbench {

namespace {

constexpr int kRangeBar = 4;       // the bar of the lane's range, at the strip's left
constexpr double kBlackKey = 0.58; // of the keys' width

} // namespace

KeyboardStrip::KeyboardStrip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool KeyboardStrip::IsBlackKey(int key) {
    const int step = key % 12;
    return step == 1 || step == 3 || step == 6 || step == 8 || step == 10;
}

QString KeyboardStrip::KeyName(int key) {
    static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return QStringLiteral("%1%2").arg(QLatin1String(kNames[((key % 12) + 12) % 12])).arg(key / 12 - 1);
}

void KeyboardStrip::SetScene(const ScoreModel* model, const LaneGeometry* geometry, int scrollY) {
    model_ = model;
    geometry_ = geometry;
    scrollY_ = scrollY;
    update();
}

void KeyboardStrip::SetLitKey(int lane, int key) {
    if (lane != litLane_ || key != litKey_) {
        litLane_ = lane;
        litKey_ = key;
        update();
    }
}

void KeyboardStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette::kGap);
    if (model_ == nullptr || geometry_ == nullptr || geometry_->LaneCount() != int(model_->Lanes().size())) {
        return;
    }
    int first = 0, last = -1;
    geometry_->LanesIn(event->rect().top() + scrollY_, event->rect().bottom() + 1 + scrollY_, &first, &last);
    for (int lane = first; lane <= last; ++lane) {
        const LaneBox& box = geometry_->Box(lane);
        PaintKeys(painter, lane, QRect(0, box.top - scrollY_, width(), box.noteHeight));
        PaintScale(painter, lane, QRect(0, box.velocityTop - scrollY_, width(), box.velocityHeight));
    }
    painter.fillRect(QRect(width() - 1, event->rect().top(), 1, event->rect().height()), palette::kKeyEdge);
}

void KeyboardStrip::PaintKeys(QPainter& painter, int lane, const QRect& area) {
    const Lane& shown = model_->Lanes()[size_t(lane)];
    const int low = geometry_->LowKey(lane), high = geometry_->HighKey(lane);
    const int keysLeft = kRangeBar + 1;
    const int keysWidth = width() - keysLeft - 1;
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(QRect(keysLeft, area.top(), keysWidth, area.height()), palette::kKeyWhite);
    const auto rowTop = [&](int key) { return int(std::floor(geometry_->KeyTop(lane, key))) - scrollY_; };
    const double rowHeight = double(area.height()) / double(high - low + 1);
    for (int key = low; key <= high; ++key) {
        const int top = rowTop(key), bottom = std::max(top + 1, rowTop(key - 1));
        if (IsBlackKey(key)) {
            painter.fillRect(QRect(keysLeft, top, int(keysWidth * kBlackKey), bottom - top),
                             palette::kKeyBlack);
        } else if (!IsBlackKey(key - 1) && rowHeight >= 3) {
            // Two white keys side by side (E and F, B and C) meet at a line.
            painter.fillRect(QRect(keysLeft, bottom - 1, keysWidth, 1), palette::kKeyEdge);
        }
        if (lane == litLane_ && key == litKey_) {
            QColor lit = palette::kKeyInRange;
            lit.setAlpha(120);
            painter.fillRect(QRect(keysLeft, top, keysWidth, bottom - top), lit);
        }
    }
    // The keys the lane's notes use.
    if (shown.lowestNote >= 0) {
        const int top = rowTop(std::min(shown.highestNote, high));
        const int bottom = std::max(top + 1, rowTop(std::max(shown.lowestNote, low) - 1));
        painter.fillRect(QRect(0, top, kRangeBar, bottom - top), palette::kKeyInRange);
    }
    // Every C named where a label fits, lowest first; one that would touch the last is left out.
    QFont font = painter.font();
    font.setPixelSize(std::clamp(int(std::lround(rowHeight * 1.6)), 8, 10));
    painter.setFont(font);
    const int textHeight = QFontMetrics(font).height();
    int lastTop = area.bottom() + textHeight;
    for (int key = low + ((12 - low % 12) % 12); key <= high; key += 12) {
        const int middle = (rowTop(key) + rowTop(key - 1)) / 2;
        const QRect label(keysLeft + int(keysWidth * kBlackKey) - 4, middle - textHeight / 2,
                          keysWidth - int(keysWidth * kBlackKey) + 2, textHeight);
        if (label.bottom() >= lastTop - 1) {
            continue;
        }
        painter.setPen(palette::kHeaderText);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, KeyName(key));
        lastTop = label.top();
    }
    painter.restore();
}

void KeyboardStrip::PaintScale(QPainter& painter, int lane, const QRect& area) {
    painter.fillRect(area, palette::kVelocityLane);
    if (area.height() < 10) {
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    const int textHeight = QFontMetrics(font).height();
    painter.setPen(palette::kHeaderDim);
    int lastBottom = area.top() - textHeight;
    for (const int level : {127, 64, 0}) {
        const int y = geometry_->StemTop(lane, level) - scrollY_;
        painter.fillRect(QRect(width() - 5, y, 4, 1), palette::kHeaderDim);
        QRect label(0, y - textHeight / 2, width() - 7, textHeight);
        label.moveTop(std::clamp(label.top(), area.top(), area.bottom() + 1 - textHeight));
        if (label.top() <= lastBottom) {
            continue;
        }
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(level));
        lastBottom = label.bottom();
    }
}

} // namespace workbench
