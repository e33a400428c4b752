#include "apps/workbench/documenttab.h"

#include "host/host.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include <cstring>

namespace workbench {

DocumentTab::DocumentTab(tvxhost::Document& document, std::string path, QWidget* parent)
    : QWidget(parent), documentId_(document.Id()), path_(std::move(path)), view_(new PerformanceView(this)),
      model_(std::make_shared<ScoreModel>(ScoreModel::Build(document))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->SetModel(model_);
    ShowHostSelection(document);
    seen_ = Look();
    savedDepth_ = seen_.undoDepth;
    connect(view_, &PerformanceView::SelectionEdited, this, [this](const EREGION& region) {
        if (tvxhost::Document* document = Document()) {
            if (region.startMeas == 0) {
                document->ClearSelection();
            } else {
                document->SetSelection(region);
            }
            shownRegion_ = document->Selection();
            emit SelectionChanged();
        }
    });
}

tvxhost::Document* DocumentTab::Document() const {
    return tvxhost::Host::Instance().FindDocument(documentId_);
}

QString DocumentTab::DisplayName() const {
    return QFileInfo(QString::fromStdString(path_)).fileName();
}

bool DocumentTab::Modified() const {
    return !savedReachable_ || seen_.undoDepth != savedDepth_;
}

void DocumentTab::MarkSaved(const std::string& path, const tvxutil::FileStamp& stamp) {
    const bool was = Modified();
    path_ = path;
    stamp_ = stamp;
    savedDepth_ = seen_.undoDepth;
    savedReachable_ = true;
    if (was) {
        emit ModifiedChanged(false);
    }
}

DocumentTab::Seen DocumentTab::Look() const {
    Seen seen;
    if (const tvxhost::Document* document = Document()) {
        seen.undoDepth = document->UndoDepth();
        seen.redoDepth = document->RedoDepth();
    }
    seen.redraws = tvxhost::Host::Instance().RedrawCount();
    return seen;
}

void DocumentTab::Rebuild(bool ghosts) {
    const tvxhost::Document* document = Document();
    if (document == nullptr) {
        return;
    }
    auto model = std::make_shared<ScoreModel>(ScoreModel::Build(*document));
    if (ghosts) {
        model->MarkChanges(model_->Rows());
    }
    model_ = model;
    view_->SetModel(model_);
    ShowHostSelection(*document);
}

void DocumentTab::ShowHostSelection(const tvxhost::Document& document) {
    shownRegion_ = document.Selection();
    view_->ShowSelection(shownRegion_);
}

bool DocumentTab::Sync() {
    tvxhost::Document* document = Document();
    if (document == nullptr || document->EditOpen()) {
        return false;
    }
    const Seen now = Look();
    if (now.undoDepth == seen_.undoDepth && now.redoDepth == seen_.redoDepth) {
        // Only a redraw asked for, or nothing: the content is as drawn. The selection may not be.
        if (now.redraws != seen_.redraws) {
            seen_.redraws = now.redraws;
            view_->viewport()->update();
        }
        const EREGION held = document->Selection();
        if (std::memcmp(&shownRegion_, &held, sizeof held) != 0) {
            ShowHostSelection(*document);
            emit SelectionChanged();
        }
        return false;
    }
    // Edits made elsewhere are new steps (a tool's run); anything else is drawn without ghosts.
    const Seen before = seen_;
    const bool modifiedBefore = Modified();
    const bool newStep = now.undoDepth == before.undoDepth + 1 && now.redoDepth == 0;
    if (newStep && before.undoDepth < savedDepth_) {
        savedReachable_ = false; // the saved state was on the redo stack the step dropped
    }
    seen_ = now;
    Rebuild(newStep);
    if (newStep) {
        emit Edited(QString::fromStdString(document->UndoName()), model_->ChangedCount());
    } else {
        emit Edited(QString(), 0);
    }
    AfterChange(modifiedBefore);
    return true;
}

bool DocumentTab::Undo() {
    tvxhost::Document* document = Document();
    if (document == nullptr) {
        return false;
    }
    Sync();
    const std::string name = document->UndoName();
    const bool modifiedBefore = Modified();
    if (!document->Undo()) {
        return false;
    }
    seen_ = Look();
    Rebuild(false);
    emit Edited(tr("Undid %1").arg(QString::fromStdString(name)), 0);
    AfterChange(modifiedBefore);
    return true;
}

bool DocumentTab::Redo() {
    tvxhost::Document* document = Document();
    if (document == nullptr) {
        return false;
    }
    Sync();
    const std::string name = document->RedoName();
    const bool modifiedBefore = Modified();
    if (!document->Redo()) {
        return false;
    }
    seen_ = Look();
    Rebuild(false);
    emit Edited(tr("Redid %1").arg(QString::fromStdString(name)), 0);
    AfterChange(modifiedBefore);
    return true;
}

void DocumentTab::AfterChange(bool modifiedBefore) {
    if (Modified() != modifiedBefore) {
        emit ModifiedChanged(Modified());
    }
}

void DocumentTab::SelectAll() {
    if (tvxhost::Document* document = Document()) {
        document->SelectAll();
        ShowHostSelection(*document);
        emit SelectionChanged();
    }
}

void DocumentTab::ClearSelection() {
    if (tvxhost::Document* document = Document()) {
        document->ClearSelection();
        ShowHostSelection(*document);
        emit SelectionChanged();
    }
}

} // namespace workbench
