#include "apps/workbench/laneheader.h"

#include "apps/workbench/viewpalette.h"

#include <QAbstractButton>
#include <QPainter>

namespace workbench {

namespace {
constexpr int kTextLeft = 6;
constexpr int kSlotWidth = 22;
} // namespace

LaneHeader::LaneHeader(int lane, int slot, const QString& name, QWidget* parent)
    : QWidget(parent), lane_(lane), slot_(slot), name_(name), buttons_(new QHBoxLayout(this)) {
    buttons_->setContentsMargins(0, 2, 4, 2);
    buttons_->setSpacing(2);
    buttons_->addStretch(1);
    setToolTip(QStringLiteral("%1 (slot %2)").arg(name_).arg(slot_));
    // paintEvent must fill the whole widget, since Qt no longer clears it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LaneHeader::AddButton(QAbstractButton* button) {
    buttons_->addWidget(button, 0, Qt::AlignTop);
    // The 4 is the layout's margin above and below: a button 18 high needs a header of 22. Checked
    // here too, since adding a button need not resize the header.
    button->setVisible(height() >= button->sizeHint().height() + 4);
}

QList<QAbstractButton*> LaneHeader::Buttons() const {
    return findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void LaneHeader::SetRange(const QString& range) {
    if (range != range_) {
        range_ = range;
        update();
    }
}

void LaneHeader::SetSelected(bool selected) {
    if (selected != selected_) {
        selected_ = selected;
        update();
    }
}

void LaneHeader::SetDimmed(bool dimmed) {
    if (dimmed != dimmed_) {
        dimmed_ = dimmed;
        update();
    }
}

QSize LaneHeader::sizeHint() const {
    // The name as a lane of the usual height shows it: bold, 13 pixels.
    QFont shown = font();
    shown.setPixelSize(13);
    shown.setBold(true);
    const int text = QFontMetrics(shown).horizontalAdvance(name_) + kTextLeft + kSlotWidth + 8;
    int buttons = 0;
    for (const QAbstractButton* button : Buttons()) {
        buttons += button->sizeHint().width() + buttons_->spacing();
    }
    return QSize(text + buttons, fontMetrics().height() + 4);
}

void LaneHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QAbstractButton* button : Buttons()) {
        button->setVisible(height() >= button->sizeHint().height() + 4);
    }
}

void LaneHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), selected_ ? palette::kHeaderSelected : palette::kHeader);
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette::kGap);
    if (height() < 7) {
        return;
    }
    QFont font = painter.font();
    const int pixels = std::clamp(height() - 4, 7, 13);
    font.setPixelSize(pixels);
    font.setBold(height() >= 16);
    painter.setFont(font);
    int buttonsLeft = width();
    for (const QAbstractButton* button : Buttons()) {
        if (button->isVisible()) {
            buttonsLeft = std::min(buttonsLeft, button->x());
        }
    }
    const int lineHeight = QFontMetrics(font).height();
    const QRect line(kTextLeft, std::max(0, std::min(2, height() - lineHeight)),
                     buttonsLeft - kTextLeft - kSlotWidth, lineHeight);
    painter.setPen(dimmed_ ? palette::kHeaderDim : palette::kHeaderText);
    const QString shown = QString(name_).replace(QChar('\n'), QChar(' ')).replace(QChar('\r'), QChar(' '));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(shown, Qt::ElideRight, line.width()));
    QFont small = font;
    small.setBold(false);
    small.setPixelSize(std::max(7, pixels - 2));
    painter.setFont(small);
    painter.setPen(palette::kHeaderDim);
    painter.drawText(QRect(buttonsLeft - kSlotWidth, line.top(), kSlotWidth - 4, line.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(slot_));
    const int rangeHeight = QFontMetrics(small).height();
    if (!range_.isEmpty() && line.bottom() + 2 + rangeHeight <= height() - 2) {
        painter.drawText(QRect(kTextLeft, line.bottom() + 2, width() - kTextLeft - 4, rangeHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, range_);
    }
}

} // namespace workbench
