// The window's side of File > Import Performance: the menu action, the dialog, the one import
// session open at a time (importsession.h) and the dock at the foot of the window that holds its
// panel. A session belongs to the tab it was started on: showing another tab or closing it ends
// the session unapplied.
//
// Ownership: the window owns the controller; the controller owns the session and its dock. Main
// thread only.
#pragma once

#include "apps/workbench/importsession.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QDockWidget;
class QMainWindow;

namespace workbench {

class DocumentTab;

class ImportController : public QObject {
    Q_OBJECT
public:
    /// currentTab: the window's current tab (null for none).
    ImportController(QMainWindow* window, std::function<DocumentTab*()> currentTab);
    ~ImportController() override;

    /// File > Import Performance...
    QAction* Action() const { return action_; }
    /// Asks for the take and its staves, then shows it over the current tab. False when the
    /// dialog was cancelled or the take could not be shown (a box says why).
    bool Run();
    /// Shows a take over the current tab, replacing a session open. False with *error (no box).
    bool Start(const ImportSetup& setup, std::string* error);
    /// The session open; null for none.
    ImportSession* Session() const { return session_.get(); }
    /// Ends the session unapplied (nothing written).
    void Cancel();

    /// The window shows another tab, or is about to close one.
    void TabShown(DocumentTab* current);
    void TabClosing(DocumentTab* tab);
    /// What the session's take played of a note of this tab's model; "" without a session there.
    QString PerformedText(const DocumentTab* tab, uint32_t row) const;

signals:
    /// What an import did or why not, for the status bar.
    void Message(const QString& message);
    /// A session started or ended: the window brings its actions and inspector up to date.
    void SessionChanged();

private:
    void End();

    QMainWindow* window_;
    std::function<DocumentTab*()> currentTab_;
    QAction* action_;
    QDockWidget* dock_;
    std::unique_ptr<ImportSession> session_;
};

} // namespace workbench
