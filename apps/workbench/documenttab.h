// One open score in the workbench: the host document it shows, the file it came from, its
// performance view, and what the view last saw of the document, so that an edit made elsewhere
// (a run of a tool) is noticed when the event loop next waits and drawn at once, its changed notes
// marked with ghosts of their old values until the next edit. Undo and redo go through here too.
//
// Shaping (a request of the view or the inspector, a command on the selection, a paste) is
// written through the shaping library as one edit and drawn as a run's is, its changed notes
// with ghosts; Shaped tells what it did, or why it did nothing.
//
// The document is modified when its undo journal stands elsewhere than when it was read or last
// saved; a saved state that a new edit took off the redo stack cannot come back.
//
// Ownership: the host owns the document; the tab holds its ID and looks it up, so a document the
// host closed leaves the tab answering null. Main thread only.
#pragma once

#include "align/performanceclip.h"
#include "align/shaping.h"
#include "apps/workbench/editreport.h"
#include "apps/workbench/lanemix.h"
#include "apps/workbench/performanceview.h"
#include "apps/workbench/scoremodel.h"
#include "apps/workbench/shaperequest.h"
#include "host/document.h"
#include "kit/fxtypes.h"
#include "util/filestamp.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

namespace workbench {

class DocumentTab : public QWidget {
    Q_OBJECT
public:
    DocumentTab(tvxhost::Document& document, std::string path, QWidget* parent = nullptr);

    uint16_t DocumentId() const { return documentId_; }
    /// The host's document; null once the host closed it.
    tvxhost::Document* Document() const;
    const std::string& Path() const { return path_; }
    /// The file name the tab and title show.
    QString DisplayName() const;
    PerformanceView* View() const { return view_; }
    const ScoreModel& Model() const { return *model_; }
    std::shared_ptr<const ScoreModel> SharedModel() const { return model_; }

    /// The lanes muted and soloed for playback, kept while the view's model is rebuilt.
    LaneMix& Mix() { return mix_; }
    const LaneMix& Mix() const { return mix_; }

    bool Modified() const;
    /// The document now stands as saved at `path` (which becomes the tab's), the file committed
    /// stamped so.
    void MarkSaved(const std::string& path, const tvxutil::FileStamp& stamp = {});
    /// The tab's file as it was read or last saved (not known for a document a program built): a
    /// save over it expects to find it so.
    const tvxutil::FileStamp& Stamp() const { return stamp_; }
    void SetStamp(const tvxutil::FileStamp& stamp) { stamp_ = stamp; }

    /// Brings the view up to date when the document changed since it last looked: a new undo step
    /// is drawn with its changes as ghosts. Returns whether anything changed.
    bool Sync();
    /// What the newest undo step changed, when the view last drew one (its ghosts); null after an
    /// undo or redo. The rows view the document's measure numbers.
    const SharedChanges& LastChanges() const { return lastChanges_; }
    /// What the change panel shows for this score: the last run's, shaping's, undo's or press's.
    const EditReport& Report() const { return report_; }
    void SetReport(EditReport report) { report_ = std::move(report); }
    bool Undo();
    bool Redo();
    void SelectAll();
    void ClearSelection();

    /// Applies a request on notes of the model shown (nothing when the model is no longer the
    /// document's: it is brought up to date instead).
    tvxalign::ShapeResult Shape(const ShapeRequest& request);
    /// Applies a plan to the notes of the host's selection.
    tvxalign::ShapeResult ShapeSelection(const tvxalign::ShapePlan& plan);
    /// The performance of the host's selection, to paste elsewhere.
    tvxalign::PerformanceClip CopySelection() const;
    /// Pastes a copied performance onto the selection.
    tvxalign::ShapeResult PasteOnSelection(const tvxalign::PerformanceClip& clip,
                                           tvxalign::PasteFields fields = {});

signals:
    void SelectionChanged();
    void ModifiedChanged(bool modified);
    /// The document changed: a run (changed notes counted), an undo or a redo, named.
    void Edited(const QString& what, size_t changedNotes);
    /// A shaping was applied (result.Written()) or wrote nothing (result.reason says why).
    void Shaped(const tvxalign::ShapeResult& result);

private:
    struct Seen {
        size_t undoDepth = 0;
        size_t redoDepth = 0;
        int redraws = 0;
    };
    Seen Look() const;
    /// Rebuilds the model; with ghosts of what the newest edit changed when asked.
    void Rebuild(bool ghosts);
    void AfterChange(bool modifiedBefore);
    void ShowHostSelection(const tvxhost::Document& document);
    /// Brings the view up to date after a shaping and tells of it.
    tvxalign::ShapeResult Finish(tvxalign::ShapeResult result);

    uint16_t documentId_;
    std::string path_;
    tvxutil::FileStamp stamp_;
    PerformanceView* view_;
    std::shared_ptr<ScoreModel> model_;
    Seen seen_;
    SharedChanges lastChanges_;
    EditReport report_;
    LaneMix mix_;
    EREGION shownRegion_{}; ///< the host's selection as last shown or set
    size_t savedDepth_ = 0;
    bool savedReachable_ = true;
};

} // namespace workbench
