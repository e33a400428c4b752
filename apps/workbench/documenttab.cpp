#include "apps/workbench/documenttab.h"

#include "host/editchanges.h"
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
    connect(view_, &PerformanceView::ShapeRequested, this,
            [this](const ShapeRequest& request) { Shape(request); });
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
    // Depth stands for content: saved at depth 3, an undo to 2 reads as modified and a redo to 3
    // as saved again.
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
    // The count belongs to the host, so it is filled in even when the document is gone.
    seen.redraws = tvxhost::Host::Instance().RedrawCount();
    return seen;
}

void DocumentTab::Rebuild(bool ghosts) {
    const tvxhost::Document* document = Document();
    if (document == nullptr) {
        return;
    }
    auto model = std::make_shared<ScoreModel>(ScoreModel::Build(*document));
    lastChanges_.reset();
    if (ghosts) {
        lastChanges_ =
            std::make_shared<const std::vector<tvxhost::NoteChange>>(tvxhost::EditChanges(*document, 1));
        model->MarkChanges(*lastChanges_);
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
    // With an edit open seen_ stays as it was, so a later call still finds the change.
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
        // Look does not cover the selection, so it is compared with the region last shown.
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
    // Saved at depth 3, undone to 2, then a new step: the depth is 3 again but the content
    // differs, so the depth alone would read as saved.
    if (newStep && before.undoDepth < savedDepth_) {
        savedReachable_ = false; // the saved state was on the redo stack the step dropped
    }
    // Modified reads seen_, so it is updated before Edited goes out, and the old answer was taken
    // above.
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
    // Draws and reports edits made elsewhere first, so the name and the modified state below start
    // from the current content.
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
    // Without this the next Sync would see the depths move, and redoing the last step would look
    // like a new edit.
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

tvxalign::ShapeResult DocumentTab::Finish(tvxalign::ShapeResult result) {
    // A written shaping is a new step: Sync draws it with its ghosts and names it.
    Sync();
    emit Shaped(result);
    return result;
}

tvxalign::ShapeResult DocumentTab::Shape(const ShapeRequest& request) {
    tvxhost::Document* document = Document();
    tvxalign::ShapeResult result;
    if (document == nullptr || document->EditOpen()) {
        result.reason = "the score is being edited";
        return result;
    }
    // The rows named are the model's: the document must still be as the model shows it.
    if (Sync()) {
        result.reason = "the score changed meanwhile";
        emit Shaped(result);
        return result;
    }
    std::vector<tvxhost::NoteRow> notes;
    notes.reserve(request.rows.size());
    for (const uint32_t row : request.rows) {
        if (row < model_->Rows().size()) {
            notes.push_back(model_->Rows()[row]);
        }
    }
    return Finish(tvxalign::Shape(*document, notes, request.plan));
}

tvxalign::ShapeResult DocumentTab::ShapeSelection(const tvxalign::ShapePlan& plan) {
    tvxhost::Document* document = Document();
    if (document == nullptr || document->EditOpen()) {
        return tvxalign::ShapeResult{};
    }
    Sync();
    ShapeRequest request;
    request.rows = tvxhost::NoteIndexesInRegion(model_->Rows(), document->Selection());
    request.plan = plan;
    if (request.rows.empty()) {
        tvxalign::ShapeResult result;
        result.reason =
            document->Selection().startMeas == 0 ? "nothing is selected" : "no notes are selected";
        emit Shaped(result);
        return result;
    }
    return Shape(request);
}

tvxalign::PerformanceClip DocumentTab::CopySelection() const {
    const tvxhost::Document* document = Document();
    if (document == nullptr || document->Selection().startMeas == 0) {
        return tvxalign::PerformanceClip{};
    }
    return tvxalign::PerformanceClip::Copy(*document, document->Selection());
}

tvxalign::ShapeResult DocumentTab::PasteOnSelection(const tvxalign::PerformanceClip& clip,
                                                    tvxalign::PasteFields fields) {
    tvxhost::Document* document = Document();
    tvxalign::ShapeResult result;
    if (document == nullptr || document->EditOpen()) {
        return result;
    }
    Sync();
    if (document->Selection().startMeas == 0) {
        result.reason = "nothing is selected";
        emit Shaped(result);
        return result;
    }
    return Finish(clip.Paste(*document, document->Selection(), fields));
}

void DocumentTab::SelectAll() {
    if (tvxhost::Document* document = Document()) {
        document->SelectAll();
        // Also updates shownRegion_, which keeps Sync from emitting SelectionChanged a second
        // time.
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
