#include "apps/workbench/elidedlabel.h"

#include <QPainter>

#include <algorithm>

namespace workbench {

namespace {
constexpr int kPad = 4;
constexpr int kLeastWidth = 120; ///< what the label keeps when room is short
} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::SetText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    setToolTip(text_);
    updateGeometry();
    update();
}

QSize ElidedLabel::sizeHint() const {
    // Advances are rounded: a pixel to spare, so that a text that fits is never cut.
    return QSize(text_.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text_) + 2 * kPad + 1,
                 fontMetrics().height());
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(std::min(sizeHint().width(), kLeastWidth), fontMetrics().height());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect room = rect().adjusted(kPad, 0, -kPad, 0);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text_, Qt::ElideRight, room.width()));
}

} // namespace workbench
