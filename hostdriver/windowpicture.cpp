#include "hostdriver/windowpicture.h"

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

} // namespace tvxdriver
