// The workbench's main window: scores in tabs (the current tab's document is the host's current
// document), each shown in its performance view; File (open, recent files, the example, save,
// save as, close), Edit (undo and redo with the journal's names, select all or none, and
// Performance: the shaping commands on the selection, each with its small dialog, and copying a
// passage's performance to paste it onto another; the view's context menu is the same), View
// (zoom, fit, the note inspector), Playback (Play and Stop on Space, also on the toolbar; the
// SoundFont) and the Plug-ins menu, built from the menu entries of every bundle in the plug-in
// folders, each enabled by its menu status and invoked as the host invokes it. A status bar shows
// the selection in the file's measure numbers and beats, and what the last action did (a play
// without an audio device says so there); the change panel below the view shows the last run's or
// shaping's changed notes as mirrex prints them, and a press of the tool's action button that
// wrote nothing says why in both, in mirrex's words.
//
// File > Export Audio and Export MIDI write the current score's whole performance through
// playback's renderer, with a progress dialog whose Cancel stops it, writing nothing. Space, Play's
// shortcut, plays and stops from any widget of the window but a text field, which keeps its
// spaces. At its start the window makes the
// tool's option file in each host folder where there is none (an empty file), since the tool
// keeps its options and window position only in a file that exists.
//
// Playback stops when another tab is shown, when the document played changes, and when its tab
// or the window closes.
//
// When a tool asks the host to redraw, and whenever the event loop is about to wait, the window
// looks at every document: a run a tool committed meanwhile is drawn at once, with its changes as
// ghosts. The window is the host's redraw listener while it lives. Closing a modified tab, or the
// window, asks whether to save it first.
//
// Failures are shown in message boxes, except where the caller asks for the reason instead (the
// *error forms), which show nothing. Ownership: the window owns its tabs and its plug-in shelf
// (unloaded when the window is destroyed); the host owns the documents, which the window closes
// with their tabs. Main thread only.
#pragma once

#include "align/performanceclip.h"
#include "apps/workbench/editreport.h"
#include "apps/workbench/importcontroller.h"
#include "apps/workbench/playbackcontroller.h"
#include "apps/workbench/pluginshelf.h"
#include "apps/workbench/recentfiles.h"
#include "apps/workbench/shapedialog.h"
#include "hostapp/actionwatch.h"
#include "playback/player.h"

#include <QMainWindow>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabWidget;

namespace tvxhost {
class Document;
}

namespace workbench {

class ChangePanel;
class DocumentTab;
class ElidedLabel;
class PerformanceView;
class NoteDetails;
class StartPage;

struct WorkbenchSetup {
    /// Plug-in folders given on the command line, searched first.
    std::vector<std::string> pluginFolders;
    /// Whether the folder of the executable (where qxmirrex.so is placed) is a plug-in folder too.
    bool executableFolder = true;
    /// Recent files and further plug-in folders; null: the user's settings.
    QSettings* settings = nullptr;
    /// The example score "Open Example" opens; empty: none.
    std::string exampleScore;
    /// The player's audio drivers and SoundFont (empty: the soundFont setting, else the default).
    tvxplayback::PlayerOptions playback;
    /// The program that tries a plug-in file the workbench has not seen work, in a child process
    /// (the workbench's own executable, run with --probe-plugin), and how long it may take; empty:
    /// files are loaded without being tried first.
    std::string pluginProbe;
    int pluginProbeTimeoutMs = 10000;
};

class WorkbenchWindow : public QMainWindow {
    Q_OBJECT
public:
    /// The setting that names the SoundFont chosen in the Playback menu.
    static constexpr char kSoundFontSetting[] = "soundFont";
    /// The settings of View's options: one pitch scale for all lanes, notes coloured by velocity.
    static constexpr char kSharedScaleSetting[] = "view/sharedPitchScale";
    static constexpr char kColourByVelocitySetting[] = "view/colourByVelocity";

    explicit WorkbenchWindow(WorkbenchSetup setup, QWidget* parent = nullptr);
    ~WorkbenchWindow() override;

    /// Opens a score in a new tab and makes it current (a score open already is made current).
    /// A file that cannot be read is shown in a message box naming it, its line and what is
    /// wrong, and nothing of it stays open. False when it did not open.
    bool OpenFile(const QString& path);
    /// As OpenFile, the reason put into *error instead of a box.
    bool OpenFile(const QString& path, std::string* error);
    /// As OpenFile, the path given as the bytes the file system knows it by: a name that is not
    /// UTF-8 (from the command line) has no QString that names it.
    bool OpenPath(const std::string& path);
    bool OpenPath(const std::string& path, std::string* error);

    /// Shows a document the host holds already (one a program built) in a new current tab, as if
    /// read from path; the tab then owns it (closing the tab closes it).
    DocumentTab* ShowDocument(tvxhost::Document& document, const std::string& path);

    int TabCount() const;
    DocumentTab* Tab(int index) const;
    DocumentTab* CurrentTab() const;
    void SetCurrentTab(int index);
    /// Closes a tab, asking first when its document is modified; false when the user cancelled
    /// or the save asked for failed.
    bool CloseTab(int index);

    /// Saves the tab's document to its file (false with a box when it cannot be written).
    bool Save(DocumentTab* tab);
    /// Saves to path, which becomes the tab's file; an empty path asks for one.
    bool SaveAs(DocumentTab* tab, const QString& path = QString());

    PluginShelf& Plugins() { return plugins_; }
    QMenu* PluginsMenu() const { return pluginsMenu_; }
    /// The Plug-ins menu's action of a shelf entry; null outside.
    QAction* PluginAction(size_t entry) const;
    /// Invokes a plug-in entry on the current tab's document; false with a box when refused.
    bool InvokePlugin(size_t entry);
    PlaybackController& Playback() { return *playback_; }
    /// Play, or Stop while playing (Space).
    QAction* PlayAction() const { return play_; }
    /// Stops what plays, else plays the current tab's document, the outcome in the status bar.
    void TogglePlayback();
    /// Writes the current score's performance to a sound file (.wav, .flac) or a MIDI file; an
    /// empty path asks for one. False, with a box saying why, when nothing was written (also
    /// when the progress dialog's Cancel was pressed, then without a box).
    bool ExportAudio(const QString& path = QString());
    bool ExportMidi(const QString& path = QString());
    /// The tool's option file in a host folder: it keeps its options only in a file that exists.
    static constexpr char kToolOptionFile[] = "qxpluginprefs.txt";
    QAction* UndoAction() const { return undo_; }
    QAction* RedoAction() const { return redo_; }
    NoteDetails* Details() const { return details_; }
    /// The change panel (View > Changes): the current score's last edit, or why a press wrote
    /// nothing, with the table of changed notes mirrex prints. Hidden until it has something to
    /// show, then shown unless its user closed it.
    ChangePanel* Changes() const { return changes_; }
    /// View > One Pitch Scale for All Lanes, and View > Colour Notes by Velocity.
    QAction* SharedScaleAction() const { return sharedScale_; }
    QAction* ColourByVelocityAction() const { return colourByVelocity_; }
    /// Edit > Performance, also the view's context menu.
    QMenu* PerformanceMenu() const { return performanceMenu_; }
    /// Opens a shaping command's dialog for the current tab's selection and applies what it
    /// shows when accepted; false when nothing was applied.
    bool RunShapeCommand(ShapeDialog::Command command);
    /// Keeps the performance of the current tab's selection for Paste Performance.
    void CopyPerformance();
    void PastePerformance();
    /// File > Import Performance: its action, dialog and the take shown over the current tab.
    ImportController& Importer() { return *importer_; }
    /// Keeps a note of the current tab in the inspector, as a click on it does.
    void PinNote(int lane, int note);
    /// The status bar's message: what the last edit or save did, for a while.
    QString Message() const;
    /// The status bar's selection text.
    QString SelectionStatus() const;
    RecentFiles& Recent() { return recent_; }
    StartPage* Start() const { return start_; }

    /// Brings every tab up to date with its document (what the window does whenever the event
    /// loop is about to wait).
    void SyncWithHost();
    /// Loads the bundles of a folder that are not loaded yet and rebuilds the Plug-ins menu.
    void AddPluginFolder(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowMessage(const QString& message);
    void BuildMenus();
    void RebuildPluginsMenu();
    void RebuildRecentMenu();
    void UpdateTitleAndActions();
    void UpdateStatus();
    void UpdateDetails();
    void ShowCurrentTab();
    void AddTab(DocumentTab* tab);
    void OpenWithDialog();
    void EditPluginFolders();
    void ChooseSoundFont();
    void ShowPlaying(bool playing);
    void ApplyViewOptions(PerformanceView* view) const;
    bool Export(const QString& path, bool midi);
    /// Makes the tool's option file in each host folder that lacks one.
    void MakeOptionFiles();
    /// Says in the status bar and the change panel what a shaping did, or why it did nothing.
    void ShowShaped(DocumentTab* tab, const tvxalign::ShapeResult& result);
    /// Says in the status bar and the change panel why a press of the tool's action button wrote
    /// nothing, as mirrex says it.
    void ShowPress(const tvxhostapp::ActionWatch::Press& press);
    /// Keeps a report for the tab's change panel, and shows it when the tab is current.
    void Report(DocumentTab* tab, EditReport report);
    void ShowReport();
    /// Asks whether to save a modified tab: true to go on (saved or not), false to stop.
    bool ConfirmClose(DocumentTab* tab);
    bool SaveTo(DocumentTab* tab, const std::string& target);
    QStringList PluginFolders() const;

    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_;
    WorkbenchSetup setup_;
    RecentFiles recent_;
    PluginVerdicts pluginVerdicts_;
    PluginShelf plugins_;
    PlaybackController* playback_;

    QStackedWidget* stack_;
    StartPage* start_;
    QTabWidget* tabs_;
    NoteDetails* details_;
    ChangePanel* changes_;
    bool changesClosed_ = false; ///< its user closed the change panel
    tvxhostapp::ActionWatch actionWatch_;
    QLabel* selectionLabel_;
    ElidedLabel* messageLabel_;
    QLabel* zoomLabel_;
    QTimer messageTimer_;
    QMenu* pluginsMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* performanceMenu_ = nullptr;
    std::vector<QAction*> performanceActions_;
    QAction* pastePerformance_ = nullptr;
    QAction* sharedScale_ = nullptr;
    QAction* colourByVelocity_ = nullptr;
    tvxalign::PerformanceClip clip_;
    std::vector<QAction*> pluginActions_;
    QAction* save_ = nullptr;
    QAction* saveAs_ = nullptr;
    QAction* close_ = nullptr;
    QAction* exportAudio_ = nullptr;
    QAction* exportMidi_ = nullptr;
    ImportController* importer_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* selectAll_ = nullptr;
    QAction* selectNone_ = nullptr;
    QAction* play_ = nullptr;
    std::vector<QAction*> viewActions_;
    /// The note last clicked in the current tab (lane, note); lane -1 for none.
    std::pair<int, int> pinned_{-1, 0};
    std::pair<int, int> hovered_{-1, 0};
};

} // namespace workbench
