#include "hostdriver/windowpicture.h"

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tvxdriver {

bool SaveWindowPicture(QWidget* window, const std::string& path, std::string* error) {
    if (window == nullptr) {
        *error = path + ": no window to photograph";
        return false;
    }
    const QPixmap picture = window->grab();
    if (picture.isNull() || !picture.save(QString::fromStdString(path), "PNG")) {
        *error = path + ": cannot write the screenshot";
        return false;
    }
    return true;
}

bool SaveWindowsPicture(QWidget* window, const std::vector<QWidget*>& above, const std::string& path,
                        std::string* error) {
    if (window == nullptr) {
        *error = path + ": no window to photograph";
        return false;
    }
    // Window contents in screen coordinates (decorations are the window system's, not ours).
    const auto place = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    QRect whole = place(window);
    std::vector<QWidget*> shown;
    for (QWidget* other : above) {
        if (other != nullptr && other != window && other->isVisible()) {
            shown.push_back(other);
            whole |= place(other);
        }
    }
    const qreal ratio = window->devicePixelRatioF();
    QPixmap picture(whole.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(QColor(0x9a, 0xa0, 0xa8));
    QPainter painter(&picture);
    painter.drawPixmap(place(window).topLeft() - whole.topLeft(), window->grab());
    for (QWidget* other : shown) {
        const QPoint at = place(other).topLeft() - whole.topLeft();
        // A thin edge stands in for the window frame the screen would draw.
        painter.fillRect(QRect(at - QPoint(1, 1), other->size() + QSize(2, 2)), QColor(0x5c, 0x63, 0x6e));
        painter.drawPixmap(at, other->grab());
    }
    painter.end();
    if (!picture.save(QString::fromStdString(path), "PNG")) {
        *error = path + ": cannot write the screenshot";
        return false;
    }
    return true;
}

} // namespace tvxdriver
