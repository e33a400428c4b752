// The performance view: a piano roll of the score with a lane per staff in score order (its
// header and the groups' brackets at the left, then a keyboard strip with the key names and the
// velocity lanes' 0-127 scale, the file's measure numbers above), each note a
// bar at its key whose sounding span is shifted by its recorded start and end against a faint
// nominal bar, velocity stems in a lane under each staff, layers in their colours, the changed
// notes of the last run marked with ghosts of their old values. On request every lane shows one
// pitch scale (a row is the same key in each) and notes take their velocity's colour.
//
// The user selects by dragging across lanes and measures (the ends snap to the entry boundaries
// of the lanes covered and to bar lines; Shift extends; a click on a note selects its entry, a
// click elsewhere selects nothing); the view reports each change as a host region
// (SelectionEdited) and shows the region it is given (ShowSelection). Ctrl+wheel and the zoom
// calls zoom the time axis, Ctrl+Shift+wheel the key axis, FitAll shows the whole score.
//
// Editing the performance (each a ShapeRequest the tab applies as one undoable edit): a velocity
// stem dragged up or down takes the value the velocity lane's scale reads at the pointer (whole
// key-velocity steps; with Shift, one step a pixel from where it was); a line drawn over a
// velocity lane where no stem stands ramps the notes of that lane under it; a note's sounding
// start or end dragged by its edge moves that offset (the notated bar stays; with Shift, a
// quarter as far); the arrow keys nudge the selected notes (Left and Right 10 ms earlier or
// later, start and end together; Up and Down one key-velocity step; with Shift 1 ms and 10
// steps); a right click asks for the performance menu, selecting the note's entry first when the
// note lies outside the selection. What a drag would do is drawn over the lanes until release;
// Escape drops it.
//
// For playback on top of it: SetCursor draws a cursor at a score position across the lanes and in
// the ruler (repainting only the strips it leaves and enters), EnsureVisible scrolls to a
// position, Header(lane) gives the lane's header to add buttons to (mute, solo), and
// SetLaneDimmed greys a lane out.
//
// Ownership: the view shares the model it is given; its headers, ruler and painter are its
// children. Main thread only.
#pragma once

#include "apps/workbench/lanegeometry.h"
#include "apps/workbench/lanepainter.h"
#include "apps/workbench/scoremodel.h"
#include "apps/workbench/shaperequest.h"

#include <QAbstractScrollArea>

#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace workbench {

class KeyboardStrip;
class LaneHeader;
class LaneHeaderPanel;
class MeasureRuler;

class PerformanceView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PerformanceView(QWidget* parent = nullptr);
    ~PerformanceView() override;

    /// Shows a model, keeping zoom and scroll; null shows nothing.
    void SetModel(std::shared_ptr<const ScoreModel> model);
    const ScoreModel* Model() const { return model_.get(); }

    // --- Selection -----------------------------------------------------------------------------
    /// Shows the host's selection (nothing for none or one outside the score).
    void ShowSelection(const EREGION& region);
    /// The shown selection as a host region; all 0 for none.
    EREGION Selection() const;

    // --- Zoom ----------------------------------------------------------------------------------
    double PixelsPerQuarter() const { return geometry_.PixelsPerTick() * 1024.0; }
    double KeyPixels() const { return geometry_.KeyPixels(); }
    void SetZoom(double pixelsPerQuarter, double keyPixels);
    /// Zooms the time axis by factor, keeping the tick under anchorX (viewport x; default the
    /// middle) where it is.
    void ZoomTime(double factor, std::optional<int> anchorX = std::nullopt);
    void ZoomKeys(double factor);
    /// Fits the whole score into the viewport, both ways (lanes no smaller than they can be).
    void FitAll();
    void ResetZoom();

    // --- Playback ------------------------------------------------------------------------------
    void SetCursor(std::optional<ScorePosition> position);
    std::optional<ScorePosition> Cursor() const;
    /// Scrolls the least that brings the position into view (with a margin).
    void EnsureVisible(const ScorePosition& position);

    // --- Lanes ---------------------------------------------------------------------------------
    /// The header of a lane (0-based, slot - 1); null outside.
    LaneHeader* Header(int lane) const;
    LaneHeaderPanel* Headers() const { return headers_; }
    /// Widens the header column to what its headers need, after buttons were added to them.
    void FitHeaders();
    MeasureRuler* Ruler() const { return ruler_; }
    void SetLaneDimmed(int lane, bool dimmed);
    KeyboardStrip* Keys() const { return keys_; }

    // --- How it is drawn -------------------------------------------------------------------------
    /// One pitch scale for every lane (the lowest and highest key of them all).
    void SetSharedPitchScale(bool shared);
    bool SharedPitchScale() const { return geometry_.SharedKeys(); }
    /// Notes in their velocity's colour instead of their layer's.
    void SetColourByVelocity(bool on);
    bool ColourByVelocity() const { return colourByVelocity_; }

    // --- Where things are, in viewport coordinates -----------------------------------------------
    const LaneGeometry& Geometry() const { return geometry_; }
    QPoint ScrollOffset() const;
    /// The viewport point of a tick in a lane, on a key's row (default: the middle of the lane's
    /// note area).
    QPoint PointAt(int lane, int32_t tick, std::optional<int> key = std::nullopt) const;
    /// The rectangle of a note's sounding bar.
    QRect NoteRect(const NoteRef& note) const;
    /// The note drawn at a viewport point (its bar, or its velocity stem); nullopt for none.
    std::optional<NoteRef> NoteAt(const QPoint& point) const;
    std::optional<NoteRef> Hovered() const { return hover_; }
    /// The viewport y of the top of a stem of key velocity v in a lane's velocity lane (its scale).
    int StemTopAt(int lane, int velocity) const;
    /// The viewport x where a note's sounding start (or end) is drawn.
    int SoundingEdgeX(const NoteRef& note, bool end) const;
    /// The rows of the model's notes in the shown selection.
    std::vector<uint32_t> SelectedRows() const;

signals:
    /// The user changed the selection; all 0 for none.
    void SelectionEdited(const EREGION& region);
    /// The pointer went onto a note (lane, note) or off all notes (lane -1).
    void NoteHovered(int lane, int note);
    void NoteClicked(int lane, int note);
    void ZoomChanged();
    /// The user edited notes' performance (a stem, a line, an edge, a nudge).
    void ShapeRequested(const workbench::ShapeRequest& request);
    /// A right click asks for the performance menu at a screen point.
    void PerformanceMenuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Drag { None, Pending, Notes, Measures, Lanes, Stem, Line, StartEdge, EndEdge };
    /// What an editing press would take hold of.
    struct Grip {
        Drag drag = Drag::None; ///< Stem, Line, StartEdge, EndEdge; None: nothing to edit there
        NoteRef note;
        int lane = -1;
    };
    /// What a press at point would take hold of, note being the one NoteAt finds there.
    Grip GripAt(const QPoint& point, const std::optional<NoteRef>& note) const;
    void StartEdit(const Grip& grip, const QPoint& point, bool fine);
    void MoveEdit(const QPoint& point);
    void FinishEdit(const QPoint& point);
    /// A click without a drag: selects the note's entry there, else nothing.
    void Click(const QPoint& at);
    /// What the editing drag asks for with the pointer released at point; false: nothing.
    bool EditRequest(const QPoint& point, ShapeRequest* request) const;
    /// The notes a line over a lane's velocity lane from one content point to another meets, and
    /// the ramp it draws over them; false when it meets none.
    bool LineRamp(int lane, const QPoint& from, const QPoint& to, ShapeRequest* request) const;
    /// The key velocity a stem drag stands at with the pointer at point.
    int StemDragVelocity(const QPoint& point) const;
    /// The offset an edge drag stands at with the pointer at point.
    int16_t EdgeDragOffset(const QPoint& point) const;
    void PaintEditPreview(QPainter& painter);
    void Nudge(bool time, int direction, bool fine);
    const LaneNote& NoteOf(const NoteRef& ref) const {
        return model_->Lanes()[size_t(ref.lane)].notes[ref.note];
    }

    void Relayout();
    /// Once the view has its size: a score shorter than the viewport is spread over it.
    void ChooseFirstZoom();
    void UpdateScrollBars();
    void PlaceChildren();
    void SetHover(std::optional<NoteRef> hover);
    /// The entry boundary or bar line nearest to tick among lanes first..last.
    int32_t Snap(int firstLane, int lastLane, int32_t tick) const;
    /// The first boundary after tick among lanes first..last (the score's end when none).
    int32_t NextBound(int firstLane, int lastLane, int32_t tick) const;
    /// Sets the shown selection and reports it.
    void Select(int firstLane, int lastLane, int32_t start, int32_t end);
    void ClearSelection();
    void DragNotesTo(int lane, int32_t tick);
    void DragMeasuresTo(int32_t tick);
    void DragLanesTo(int lane);
    void StartExtending(int lane, int32_t tick);
    void UpdateSelectionViews();

    std::shared_ptr<const ScoreModel> model_;
    LaneGeometry geometry_;
    LanePainter painter_;
    LaneHeaderPanel* headers_;
    KeyboardStrip* keys_;
    MeasureRuler* ruler_;
    QLabel* corner_;

    bool hasSelection_ = false;
    int selectionFirstLane_ = 0, selectionLastLane_ = -1;
    int32_t selectionStart_ = 0, selectionEnd_ = 0;

    Drag drag_ = Drag::None;
    QPoint pressPoint_;
    int anchorLane_ = 0;
    int32_t anchorTick_ = 0;

    Grip edit_;         ///< what the editing drag holds
    QPoint editPoint_;  ///< where the pointer is in it
    bool fine_ = false; ///< Shift was held at its press
    int pressVelocity_ = 0;
    int16_t pressOffset_ = 0;

    std::optional<NoteRef> hover_;
    std::optional<int32_t> cursor_;
    std::vector<bool> dimmed_;
    bool colourByVelocity_ = false;
    bool fitted_ = false;     ///< the zoom fits the score; a resize fits it again
    bool zoomChosen_ = false; ///< the first zoom was chosen, or the user chose one
};

} // namespace workbench
