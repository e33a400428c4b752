// File > Import Performance in the workbench: a played take (a MIDI file) aligned to the staves of
// the current tab's score it plays (align/performanceimport.h), shown over the tab's performance
// view before anything is written, then applied as one undo step ("Import performance") or
// cancelled.
//
// While a session is open its overlay draws, over the lanes, each performed note as a bar at its
// key where the take plays it in the score (the alignment's time map; the chosen pass), joined by
// a line to its score note, its velocity as a dot in the velocity lane; the notes not played ringed,
// a pitch played wrong ringed with the key struck in its place, the extra notes crossed. Its
// panel sums it up (matched, not played, wrong pitches, extra notes, the measures and passes
// covered) with Apply and Cancel. The inspector asks it for a note's performed values.
//
// The score must not change while the take is shown: Apply refuses when it did, and the user
// imports again. Ownership: the window owns the session; the session owns its overlay (a child of
// the view's viewport, removed with it) and its panel (given to the window to place). Main thread
// only.
#pragma once

#include "align/performanceimport.h"
#include "align/takefindings.h"
#include "align/takeplaces.h"
#include "apps/workbench/documenttab.h"
#include "apps/workbench/importoverlay.h"
#include "playback/midifilereader.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;

namespace workbench {

/// What the user chose in the import dialog.
struct ImportSetup {
    std::string take; ///< the MIDI file
    /// The staves it plays (choice.staffSlots; none: every staff), the pass, what is written.
    tvxalign::ImportOptions options;
};

class ImportSession : public QObject {
    Q_OBJECT
public:
    /// Reads the take and aligns it to the tab's score, showing the result. Null with *error
    /// naming the file and what is wrong when the take cannot be read, or plays none of the notes
    /// chosen.
    static std::unique_ptr<ImportSession> Start(DocumentTab& tab, const ImportSetup& setup,
                                                std::string* error);
    ~ImportSession() override;

    DocumentTab* Tab() const { return tab_; }
    /// The panel with the summary and the Apply and Cancel buttons, for the window to place.
    QWidget* Panel() const { return panel_.data(); }
    QPushButton* ApplyButton() const { return apply_; }
    QPushButton* CancelButton() const { return cancel_; }
    ImportOverlay* Overlay() const { return overlay_.data(); }
    /// "take.mid: 459 notes; measures 1-24, pass 1 · 443 matched · 10 not played · 1 pitch played
    /// wrong · 15 other extra notes" (the keys struck in place of a note are extra notes too).
    QString Summary() const;
    /// What the take played of a note of the tab's model (its row): "played 12.345-12.900 s, E4,
    /// velocity 72", "not played", "not played: F4 struck in its place"; "" for a note the take
    /// does not reach.
    QString PerformedText(uint32_t row) const;
    const tvxalign::PerformanceImport& Import() const { return import_; }
    const tvxalign::TakeFindings& Findings() const { return findings_; }

    /// Writes the take into the score as one edit. False with *error when the score changed since
    /// the take was aligned, or the host refused (nothing written then).
    bool Apply(std::string* error);

signals:
    /// The user pressed Apply (applied; or not, with why) or Cancel (not applied, with a message).
    void Finished(bool applied, const QString& message);

private:
    ImportSession(DocumentTab& tab, ImportSetup setup, tvxplayback::MidiTake take);
    void Align();
    void BuildPanel();

    QPointer<DocumentTab> tab_;
    ImportSetup setup_;
    tvxplayback::MidiTake take_;
    std::string digest_; ///< the document when aligned
    tvxalign::PerformanceImport import_;
    tvxalign::TakeFindings findings_;
    tvxalign::TakePlaces places_;
    std::map<uint32_t, QString> performed_; ///< by row
    QPointer<ImportOverlay> overlay_;
    QPointer<QWidget> panel_;
    QLabel* summary_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace workbench
