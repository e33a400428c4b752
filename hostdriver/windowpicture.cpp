#include "hostdriver/windowpicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "util/atomicfile.h"

namespace tvxdriver {

namespace {

// The PNG goes through the one replacement every file of ours takes: never half written, a
// device or a folder refused, the old picture left when anything fails.
bool WritePng(const QPixmap& picture, const std::string& path, std::string* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        *error = path + ": cannot make the screenshot";
        return false;
    }
    tvxutil::AtomicFile file(path);
    return file.Open(error) &&
           file.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error) &&
           file.Commit(error);
}

} // namespace

bool SaveWindowPicture(QWidget* window, const std::string& path, std::string* error) {
    if (window == nullptr) {
        *error = path + ": no window to photograph";
        return false;
    }
    return WritePng(window->grab(), path, error);
}

namespace {

constexpr int kTitleHeight = 24;

// The title a window system shows: the placeholder "[*]" as "*" while the window is modified.
QString ShownTitle(const QWidget* window) {
    QString title = window->windowTitle();
    title.replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
    return title;
}

// A plain title bar and edge in place of the window system's frame.
void DrawFrame(QPainter& painter, const QRect& content, const QString& title) {
    // The bar sits directly above the content and is one unit wider on each side, matching the
    // margins in framed.
    const QRect bar(content.left() - 1, content.top() - kTitleHeight, content.width() + 2, kTitleHeight);
    painter.fillRect(QRect(bar.topLeft(), content.bottomRight() + QPoint(1, 1)), QColor(0x4a, 0x51, 0x5c));
    painter.fillRect(bar.adjusted(1, 1, -1, 0), QColor(0x5f, 0x67, 0x73));
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xf2, 0xf4, 0xf7));
    painter.drawText(bar, Qt::AlignCenter, title);
}

} // namespace

bool SaveWindowsPicture(QWidget* window, const std::vector<QWidget*>& above, const std::string& path,
                        std::string* error) {
    if (window == nullptr) {
        *error = path + ": no window to photograph";
        return false;
    }
    // Window contents in screen coordinates, each with its title bar above it.
    const auto place = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    const auto framed = [&](const QWidget* w) { return place(w).adjusted(-1, -kTitleHeight, 1, 1); };
    QRect whole = framed(window);
    std::vector<QWidget*> shown;
    for (QWidget* other : above) {
        if (other != nullptr && other != window && other->isVisible()) {
            shown.push_back(other);
            whole |= framed(other);
        }
    }
    const qreal ratio = window->devicePixelRatioF();
    QPixmap picture(whole.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(QColor(0x9a, 0xa0, 0xa8));
    QPainter painter(&picture);
    for (QWidget* w : std::vector<QWidget*>{window}) {
        const QRect at = place(w).translated(-whole.topLeft());
        DrawFrame(painter, at, ShownTitle(w));
        painter.drawPixmap(at.topLeft(), w->grab());
    }
    for (QWidget* other : shown) {
        const QRect at = place(other).translated(-whole.topLeft());
        DrawFrame(painter, at, ShownTitle(other));
        painter.drawPixmap(at.topLeft(), other->grab());
    }
    painter.end();
    return WritePng(picture, path, error);
}

} // namespace tvxdriver
