/*
 * Pictures the window together with the other visible top-level windows, leaving out popups, tool
 * tips and the desktop. Events are settled before the list is gathered, because handling them can
 * open or close windows.
 */
#include "apps/workbench/workbenchpicture.h"

#include "hostdriver/toolwindow.h"
#include "hostdriver/windowpicture.h"

#include <QApplication>
#include <QWidget>

#include <vector>

namespace workbench {

bool SaveWorkbenchPicture(QWidget* window, const std::string& path, std::string* error) {
    tvxdriver::SettleEvents();
    std::vector<QWidget*> above;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget != window && widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip &&
            type != Qt::Desktop) {
            above.push_back(widget);
        }
    }
    return tvxdriver::SaveWindowsPicture(window, above, path, error);
}

} // namespace workbench
