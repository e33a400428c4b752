#include "apps/workbench/importcontroller.h"

#include "apps/workbench/documenttab.h"
#include "apps/workbench/importdialog.h"
#include "host/noterows.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

namespace workbench {

ImportController::ImportController(QMainWindow* window, std::function<DocumentTab*()> currentTab)
    : QObject(window), window_(window), currentTab_(std::move(currentTab)),
      action_(new QAction(tr("&Import Performance\u2026"), this)),
      dock_(new QDockWidget(tr("Import Performance"), window)) {
    action_->setStatusTip(tr("Write a played performance (a MIDI file) into the score's notes"));
    connect(action_, &QAction::triggered, this, [this] { Run(); });
    dock_->setObjectName(QStringLiteral("importDock"));
    dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    window->addDockWidget(Qt::BottomDockWidgetArea, dock_);
    dock_->hide();
}

ImportController::~ImportController() = default;

bool ImportController::Run() {
    DocumentTab* tab = currentTab_();
    if (tab == nullptr || tab->Document() == nullptr) {
        return false;
    }
    // The selection's staves to begin with, else every staff.
    const EREGION selection = tab->Document()->Selection();
    std::vector<int16_t> checked;
    if (selection.startMeas > 0) {
        for (int16_t slot = selection.startSlot; slot <= selection.endSlot; ++slot) {
            checked.push_back(slot);
        }
    }
    ImportDialog dialog(tvxhost::StaffListLines(*tab->Document()), checked, window_);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    std::string error;
    if (!Start(dialog.Setup(), &error)) {
        QMessageBox::warning(window_, tr("Import Performance"), QString::fromStdString(error));
        return false;
    }
    return true;
}

bool ImportController::Start(const ImportSetup& setup, std::string* error) {
    DocumentTab* tab = currentTab_();
    if (tab == nullptr) {
        *error = "no score is open";
        return false;
    }
    tab->Sync(); // the take is aligned to the score as it stands
    End();
    session_ = ImportSession::Start(*tab, setup, error);
    if (!session_) {
        return false;
    }
    // Applied, refused or cancelled, the session ends once the click that asked for it is over
    // (the panel's button is still in it); an import applied tells its changes through the tab.
    connect(session_.get(), &ImportSession::Finished, this, [this](bool, const QString& message) {
        if (!message.isEmpty()) {
            emit Message(message);
        }
        QTimer::singleShot(0, this, [this] { End(); });
    });
    dock_->setWidget(session_->Panel());
    dock_->show();
    // As tall as the panel needs: the lanes keep the rest.
    dock_->setMaximumHeight(dock_->sizeHint().height());
    emit Message(tr("The take is shown over the lanes: Apply writes it as one undo step, Cancel leaves the "
                    "score as it is"));
    emit SessionChanged();
    return true;
}

void ImportController::Cancel() {
    End();
}

void ImportController::End() {
    if (!session_) {
        return;
    }
    dock_->hide();
    dock_->setWidget(nullptr);
    session_.reset();
    if (DocumentTab* tab = currentTab_()) {
        tab->View()->viewport()->update();
    }
    emit SessionChanged();
}

void ImportController::TabShown(DocumentTab* current) {
    if (session_ && session_->Tab() != current) {
        End();
    }
}

void ImportController::TabClosing(DocumentTab* tab) {
    if (session_ && session_->Tab() == tab) {
        End();
    }
}

QString ImportController::PerformedText(const DocumentTab* tab, uint32_t row) const {
    return session_ && session_->Tab() == tab ? session_->PerformedText(row) : QString();
}

} // namespace workbench
