#include "apps/workbench/workbenchwindow.h"

#include "apps/workbench/changepanel.h"
#include "apps/workbench/documenttab.h"
#include "apps/workbench/elidedlabel.h"
#include "apps/workbench/laneheaderpanel.h"
#include "apps/workbench/notedetails.h"
#include "apps/workbench/pluginfoldersdialog.h"
#include "apps/workbench/positiontext.h"
#include "apps/workbench/shapedialog.h"
#include "apps/workbench/startpage.h"
#include "host/host.h"
#include "host/musicxml/musicxmlfile.h"
#include "hostapp/lastrun.h"
#include "hostapp/measureplace.h"
#include "hostdriver/pluginbundle.h"
#include "playback/filerender.h"
#include "playback/midifilewriter.h"
#include "util/atomicfile.h"
#include "util/filestamp.h"
#include "util/utf.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <filesystem>

namespace workbench {

namespace {

/// "1 note", "3 notes".
QString Count(size_t count, const char* one, const char* many) {
    return count == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                      : QStringLiteral("%1 %2").arg(count).arg(QLatin1String(many));
}

const QString kScoreFilter = QStringLiteral("MusicXML scores (*.musicxml *.xml *.mxl);;All files (*)");
// How long ShowMessage leaves a text in the status bar before messageTimer_ clears it.
constexpr int kMessageMilliseconds = 10000;

// What the host read in another way than the file says, as the change panel reports it: the
// count, then a line per warning (the first ten, and how many more).
EditReport LoadWarnings(const QString& name, const std::vector<std::string>& warnings) {
    constexpr size_t kShown = 10;
    EditReport report;
    report.headline =
        QObject::tr("%1 opened with %2").arg(name, Count(warnings.size(), "warning", "warnings"));
    for (size_t i = 0; i < warnings.size() && i < kShown; ++i) {
        report.lines << QString::fromStdString(tvxutil::EscapeBadUtf8(warnings[i]));
    }
    if (warnings.size() > kShown) {
        report.lines << QObject::tr("and %1 more").arg(warnings.size() - kShown);
    }
    return report;
}

// Goes by the last suffix in lower case, so SONG.MXL passes. Drag and drop filters with this;
// OpenFile itself does not look at the suffix.
bool IsScoreFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("musicxml") || suffix == QLatin1String("xml") ||
           suffix == QLatin1String("mxl");
}

void SetActionText(QAction* action, const QString& text) {
    if (action->text() != text) {
        action->setText(text);
    }
}

} // namespace

WorkbenchWindow::WorkbenchWindow(WorkbenchSetup setup, QWidget* parent)
    : QMainWindow(parent),
      ownSettings_(setup.settings == nullptr ? std::make_unique<QSettings>(QStringLiteral("Mirrex"),
                                                                           QStringLiteral("mirrex-workbench"))
                                             : nullptr),
      settings_(setup.settings != nullptr ? setup.settings : ownSettings_.get()), setup_(std::move(setup)),
      recent_(settings_), pluginVerdicts_(settings_), playback_(nullptr), stack_(new QStackedWidget(this)),
      start_(new StartPage(QString::fromStdString(setup_.exampleScore), this)), tabs_(new QTabWidget(this)),
      details_(new NoteDetails(this)), changes_(new ChangePanel(this)),
      actionWatch_([this](const tvxhostapp::ActionWatch::Press& press) { ShowPress(press); }),
      selectionLabel_(new QLabel(this)), messageLabel_(new ElidedLabel(this)), zoomLabel_(new QLabel(this)) {
    setWindowTitle(tr("Mirrex Workbench"));
    setAcceptDrops(true);
    tabs_->setDocumentMode(true);
    tabs_->setTabsClosable(true);
    tabs_->setMovable(true);
    stack_->addWidget(start_);
    stack_->addWidget(tabs_);
    setCentralWidget(stack_);

    auto* dock = new QDockWidget(tr("Note"), this);
    dock->setObjectName(QStringLiteral("noteInspector"));
    dock->setWidget(details_);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
    details_->setMinimumWidth(290);
    details_->setMaximumWidth(420);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    auto* changesDock = new QDockWidget(tr("Changes"), this);
    changesDock->setObjectName(QStringLiteral("changes"));
    changesDock->setWidget(changes_);
    changesDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
    addDockWidget(Qt::BottomDockWidgetArea, changesDock);
    resizeDocks({changesDock}, {200}, Qt::Vertical);
    // Out of the way until there is something to show; then it comes up, unless its user closed it.
    changesDock->hide();
    changesDock->installEventFilter(this);

    selectionLabel_->setObjectName(QStringLiteral("selectionStatus"));
    statusBar()->addWidget(selectionLabel_, 1);
    statusBar()->addPermanentWidget(messageLabel_);
    statusBar()->addPermanentWidget(zoomLabel_);
    messageTimer_.setSingleShot(true);
    connect(&messageTimer_, &QTimer::timeout, messageLabel_, &ElidedLabel::Clear);

    if (!setup_.pluginProbe.empty()) {
        plugins_.SetProbe(setup_.pluginProbe, setup_.pluginProbeTimeoutMs, &pluginVerdicts_);
    }
    for (const std::string& folder : setup_.pluginFolders) {
        plugins_.LoadFolder(folder);
    }
    if (setup_.executableFolder) {
        plugins_.LoadFolder(
            std::filesystem::path(tvxdriver::PluginBundle::BesideExecutable("x")).parent_path().string());
    }
    for (const QString& folder : settings_->value(PluginFoldersDialog::kSettingsKey).toStringList()) {
        plugins_.LoadFolder(folder.toStdString());
    }

    tvxplayback::PlayerOptions playback = setup_.playback;
    if (playback.soundFont.empty()) {
        playback.soundFont = settings_->value(kSoundFontSetting).toString().toStdString();
    }
    playback_ = new PlaybackController(std::move(playback), this);
    connect(playback_, &PlaybackController::PlayingChanged, this, &WorkbenchWindow::ShowPlaying);

    BuildMenus();
    start_->SetRecentFiles(recent_.Files());
    connect(start_, &StartPage::OpenRequested, this, &WorkbenchWindow::OpenWithDialog);
    connect(start_, &StartPage::FileChosen, this, [this](const QString& path) { OpenFile(path); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) { ShowCurrentTab(); });
    connect(details_, &NoteDetails::EditRequested, this,
            [this](uint32_t row, tvxalign::ShapeField field, tvxalign::ShapeUnit unit, double value) {
                if (DocumentTab* tab = CurrentTab()) {
                    ShapeRequest request;
                    request.rows = {row};
                    request.plan.Op(field) = tvxalign::ShapeOp::Set(value, unit);
                    tab->Shape(request);
                }
            });
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) { CloseTab(index); });
    // A tool that committed a run asks the host to redraw: the view is brought up to date as soon
    // as the tool's call has returned. Whatever else changed a document is seen when the event
    // loop next goes idle.
    tvxhost::Host::Instance().SetRedrawListener([this](const EREGION&) {
        QMetaObject::invokeMethod(this, &WorkbenchWindow::SyncWithHost, Qt::QueuedConnection);
    });
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &WorkbenchWindow::SyncWithHost);
    MakeOptionFiles();
    ShowCurrentTab();
    if (!plugins_.Disabled().empty()) {
        const size_t disabled = plugins_.Disabled().size();
        ShowMessage(tr("%1 disabled: %2 crashed, hung or quit when tried (Plug-ins > Plug-in Folders)")
                        .arg(Count(disabled, "plug-in", "plug-ins"), disabled == 1 ? tr("it") : tr("they")));
    } else if (!plugins_.Refusals().empty()) {
        ShowMessage(tr("%1 in the plug-in folders did not load as plug-ins")
                        .arg(Count(plugins_.Refusals().size(), "file", "files")));
    }
    resize(1280, 800);
}

// Takes things down in order of dependence. Playback stops first, and the redraw listener goes
// before the tools are unloaded, because it captures this window. Nothing here asks about unsaved
// changes; that is closeEvent's part.
WorkbenchWindow::~WorkbenchWindow() {
    playback_->Stop();
    tvxhost::Host::Instance().SetRedrawListener(nullptr);
    // The tools go first: their windows read the documents while they close.
    plugins_.UnloadAll();
    while (tabs_->count() > 0) {
        DocumentTab* tab = Tab(0);
        // Read before the tab is deleted, because CloseDocument needs it afterwards.
        const uint16_t id = tab->DocumentId();
        // Removing the current tab raises currentChanged and with it ShowCurrentTab, so the
        // window's members must still be alive during this loop.
        tabs_->removeTab(0);
        delete tab;
        tvxhost::Host::Instance().CloseDocument(id);
    }
}

// --- Menus ----------------------------------------------------------------------------------------

void WorkbenchWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open\u2026"), QKeySequence::Open, this, &WorkbenchWindow::OpenWithDialog);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &WorkbenchWindow::RebuildRecentMenu);
    QAction* example = file->addAction(tr("Open &Example"), this,
                                       [this] { OpenFile(QString::fromStdString(setup_.exampleScore)); });
    example->setEnabled(!setup_.exampleScore.empty());
    file->addSeparator();
    save_ = file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { Save(CurrentTab()); });
    saveAs_ =
        file->addAction(tr("Save &As\u2026"), QKeySequence::SaveAs, this, [this] { SaveAs(CurrentTab()); });
    close_ =
        file->addAction(tr("&Close"), QKeySequence::Close, this, [this] { CloseTab(tabs_->currentIndex()); });
    file->addSeparator();
    exportAudio_ = file->addAction(tr("Export &Audio\u2026"), this, [this] { ExportAudio(); });
    exportMidi_ = file->addAction(tr("Export &MIDI\u2026"), this, [this] { ExportMidi(); });
    file->addSeparator();
    importer_ = new ImportController(this, [this] { return CurrentTab(); });
    connect(importer_, &ImportController::Message, this, &WorkbenchWindow::ShowMessage);
    connect(importer_, &ImportController::SessionChanged, this, [this] {
        UpdateTitleAndActions();
        UpdateDetails();
    });
    file->addAction(importer_->Action());
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    undo_ = edit->addAction(tr("&Undo"), this, [this] {
        if (DocumentTab* tab = CurrentTab()) {
            tab->Undo();
        }
    });
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = edit->addAction(tr("&Redo"), this, [this] {
        if (DocumentTab* tab = CurrentTab()) {
            tab->Redo();
        }
    });
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addSeparator();
    selectAll_ = edit->addAction(tr("Select &All"), QKeySequence::SelectAll, this, [this] {
        if (DocumentTab* tab = CurrentTab()) {
            tab->SelectAll();
        }
    });
    selectNone_ =
        edit->addAction(tr("Select &None"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), this, [this] {
            if (DocumentTab* tab = CurrentTab()) {
                tab->ClearSelection();
            }
        });

    edit->addSeparator();
    performanceMenu_ = edit->addMenu(tr("&Performance"));
    for (const ShapeDialog::Command command :
         {ShapeDialog::Command::Set, ShapeDialog::Command::Add, ShapeDialog::Command::Scale,
          ShapeDialog::Command::Mean, ShapeDialog::Command::Ramp, ShapeDialog::Command::Humanize,
          ShapeDialog::Command::Reset}) {
        performanceActions_.push_back(performanceMenu_->addAction(
            ShapeDialog::MenuText(command), this, [this, command] { RunShapeCommand(command); }));
    }
    performanceMenu_->addSeparator();
    performanceActions_.push_back(performanceMenu_->addAction(tr("&Copy Performance"),
                                                              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
                                                              this, &WorkbenchWindow::CopyPerformance));
    pastePerformance_ =
        performanceMenu_->addAction(tr("&Paste Performance"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V),
                                    this, &WorkbenchWindow::PastePerformance);
    performanceActions_.push_back(pastePerformance_);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    const auto onView = [this](auto call) {
        return [this, call] {
            if (DocumentTab* tab = CurrentTab()) {
                call(tab->View());
            }
        };
    };
    QAction* zoomIn =
        view->addAction(tr("Zoom &In"), this, onView([](PerformanceView* v) { v->ZoomTime(1.25); }));
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* zoomOut =
        view->addAction(tr("Zoom &Out"), this, onView([](PerformanceView* v) { v->ZoomTime(0.8); }));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    QAction* taller =
        view->addAction(tr("&Taller Lanes"), this, onView([](PerformanceView* v) { v->ZoomKeys(1.25); }));
    taller->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal)});
    QAction* shorter =
        view->addAction(tr("&Shorter Lanes"), this, onView([](PerformanceView* v) { v->ZoomKeys(0.8); }));
    shorter->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Underscore)});
    view->addSeparator();
    QAction* fit =
        view->addAction(tr("&Fit Whole Score"), this, onView([](PerformanceView* v) { v->FitAll(); }));
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    QAction* reset =
        view->addAction(tr("&Default Zoom"), this, onView([](PerformanceView* v) { v->ResetZoom(); }));
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    view->addSeparator();
    sharedScale_ = view->addAction(tr("One &Pitch Scale for All Lanes"));
    sharedScale_->setCheckable(true);
    sharedScale_->setChecked(settings_->value(kSharedScaleSetting, false).toBool());
    colourByVelocity_ = view->addAction(tr("&Colour Notes by Velocity"));
    colourByVelocity_->setCheckable(true);
    colourByVelocity_->setChecked(settings_->value(kColourByVelocitySetting, false).toBool());
    for (QAction* option : {sharedScale_, colourByVelocity_}) {
        connect(option, &QAction::toggled, this, [this] {
            settings_->setValue(kSharedScaleSetting, sharedScale_->isChecked());
            settings_->setValue(kColourByVelocitySetting, colourByVelocity_->isChecked());
            for (int i = 0; i < tabs_->count(); ++i) {
                ApplyViewOptions(Tab(i)->View());
            }
        });
    }
    viewActions_ = {zoomIn, zoomOut, taller, shorter, fit, reset};
    view->addSeparator();
    QDockWidget* dock = findChild<QDockWidget*>(QStringLiteral("noteInspector"));
    QAction* toggle = dock->toggleViewAction();
    toggle->setText(tr("&Note Inspector"));
    view->addAction(toggle);
    QAction* changes = findChild<QDockWidget*>(QStringLiteral("changes"))->toggleViewAction();
    changes->setText(tr("C&hanges"));
    view->addAction(changes);
    connect(changes, &QAction::triggered, this, [this](bool shown) { changesClosed_ = !shown; });

    QMenu* playback = menuBar()->addMenu(tr("Pla&yback"));
    play_ = playback->addAction(style()->standardIcon(QStyle::SP_MediaPlay), tr("&Play"), this,
                                &WorkbenchWindow::TogglePlayback);
    play_->setShortcut(QKeySequence(Qt::Key_Space));
    play_->setToolTip(tr("Play from the selection's start, or from the view's left edge (Space)"));
    playback->addSeparator();
    playback->addAction(tr("&SoundFont\u2026"), this, &WorkbenchWindow::ChooseSoundFont);
    QToolBar* bar = addToolBar(tr("Playback"));
    bar->setObjectName(QStringLiteral("playbackToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(play_);

    pluginsMenu_ = menuBar()->addMenu(tr("&Plug-ins"));
    connect(pluginsMenu_, &QMenu::aboutToShow, this, [this] {
        for (size_t i = 0; i < pluginActions_.size(); ++i) {
            pluginActions_[i]->setEnabled(plugins_.Available(i));
        }
    });
    RebuildPluginsMenu();
}

void WorkbenchWindow::RebuildPluginsMenu() {
    pluginsMenu_->clear();
    pluginActions_.clear();
    const std::vector<PluginEntry>& entries = plugins_.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        QAction* action = pluginsMenu_->addAction(QString::fromStdString(entries[i].texts.menuText));
        action->setStatusTip(QString::fromStdString(entries[i].texts.description));
        action->setToolTip(QString::fromStdString(entries[i].texts.description));
        connect(action, &QAction::triggered, this, [this, i] { InvokePlugin(i); });
        pluginActions_.push_back(action);
    }
    if (entries.empty()) {
        pluginsMenu_->addAction(tr("No plug-ins found"))->setEnabled(false);
    }
    for (const PluginVerdict& disabled : plugins_.Disabled()) {
        const QString why = QString::fromStdString(disabled.path + ": it " + disabled.detail);
        QAction* action = pluginsMenu_->addAction(
            tr("Disabled: %1").arg(QFileInfo(QString::fromStdString(disabled.path)).fileName()));
        action->setToolTip(why);
        action->setStatusTip(why);
        action->setEnabled(false);
    }
    for (const std::string& refusal : plugins_.Refusals()) {
        QAction* action = pluginsMenu_->addAction(
            tr("Not loaded: %1")
                .arg(QFileInfo(QString::fromStdString(refusal.substr(0, refusal.find(':')))).fileName()));
        action->setToolTip(QString::fromStdString(refusal));
        action->setStatusTip(QString::fromStdString(refusal));
        action->setEnabled(false);
    }
    pluginsMenu_->addSeparator();
    pluginsMenu_->addAction(tr("Plug-in &Folders\u2026"), this, &WorkbenchWindow::EditPluginFolders);
}

// Gives null for an index past the plug-in entries; the items for refusals and folders are not
// reachable this way.
QAction* WorkbenchWindow::PluginAction(size_t entry) const {
    return entry < pluginActions_.size() ? pluginActions_[entry] : nullptr;
}

void WorkbenchWindow::RebuildRecentMenu() {
    recentMenu_->clear();
    const QStringList files = recent_.Files();
    for (const QString& path : files) {
        QAction* action =
            recentMenu_->addAction(QFileInfo(path).fileName(), this, [this, path] { OpenFile(path); });
        action->setStatusTip(path);
        action->setEnabled(QFileInfo::exists(path));
    }
    if (files.isEmpty()) {
        recentMenu_->addAction(tr("No recent files"))->setEnabled(false);
    } else {
        recentMenu_->addSeparator();
        recentMenu_->addAction(tr("Clear Recent Files"), this, [this] {
            recent_.Clear();
            // The start page holds rows of its own, so it has to be told of the emptied list; this
            // menu is rebuilt when it next opens.
            start_->SetRecentFiles(recent_.Files());
        });
    }
}

QStringList WorkbenchWindow::PluginFolders() const {
    return settings_->value(PluginFoldersDialog::kSettingsKey).toStringList();
}

void WorkbenchWindow::EditPluginFolders() {
    PluginFoldersDialog dialog(PluginFolders(), plugins_.Disabled(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    settings_->setValue(PluginFoldersDialog::kSettingsKey, dialog.Folders());
    settings_->sync();
    for (const QString& file : dialog.Retried()) {
        std::string error;
        if (plugins_.Retry(file.toStdString(), &error)) {
            ShowMessage(tr("%1 works and is loaded").arg(QFileInfo(file).fileName()));
        } else {
            ShowMessage(QString::fromStdString(error));
        }
    }
    for (const QString& folder : dialog.Folders()) {
        AddPluginFolder(folder);
    }
    RebuildPluginsMenu();
}

void WorkbenchWindow::AddPluginFolder(const QString& folder) {
    const int added = plugins_.LoadFolder(folder.toStdString());
    // Done even when nothing was added, because the folder may have brought new refusals to list.
    RebuildPluginsMenu();
    if (added > 0) {
        ShowMessage(tr("%1 loaded from %2").arg(Count(size_t(added), "plug-in", "plug-ins"), folder));
    }
}

bool WorkbenchWindow::InvokePlugin(size_t entry) {
    DocumentTab* tab = CurrentTab();
    if (tab != nullptr) {
        // The tool works on the host's current document and its selection: they are this tab's.
        tab->Sync();
        tvxhost::Host::Instance().SetCurrentDocument(tab->DocumentId());
    }
    std::string error;
    if (!plugins_.Invoke(entry, &error)) {
        QMessageBox::warning(this, tr("Plug-in"), QString::fromStdString(error));
        return false;
    }
    actionWatch_.Look(); // the tool's dialog, which the invoke shows
    return true;
}

// --- Performance --------------------------------------------------------------------------------

void WorkbenchWindow::ApplyViewOptions(PerformanceView* view) const {
    view->SetSharedPitchScale(sharedScale_->isChecked());
    view->SetColourByVelocity(colourByVelocity_->isChecked());
}

bool WorkbenchWindow::RunShapeCommand(ShapeDialog::Command command) {
    DocumentTab* tab = CurrentTab();
    const tvxhost::Document* document = tab != nullptr ? tab->Document() : nullptr;
    if (document == nullptr) {
        return false;
    }
    if (document->Selection().startMeas == 0) {
        ShowMessage(tr("Select the notes to shape first"));
        return false;
    }
    ShapeDialog dialog(command, this);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    return tab->ShapeSelection(dialog.Plan()).Written();
}

void WorkbenchWindow::CopyPerformance() {
    DocumentTab* tab = CurrentTab();
    if (tab == nullptr) {
        return;
    }
    clip_ = tab->CopySelection();
    ShowMessage(clip_.Empty() ? tr("No notes selected to copy")
                              : tr("Copied the performance of %1").arg(Count(clip_.Size(), "note", "notes")));
    UpdateTitleAndActions();
}

void WorkbenchWindow::PastePerformance() {
    if (DocumentTab* tab = CurrentTab(); tab != nullptr && !clip_.Empty()) {
        tab->PasteOnSelection(clip_);
    }
}

void WorkbenchWindow::ShowShaped(DocumentTab* tab, const tvxalign::ShapeResult& result) {
    if (!result.Written()) {
        const QString message = tr("Nothing changed: %1").arg(QString::fromStdString(result.reason));
        ShowMessage(message);
        Report(tab, EditReport{message, {}, {}});
        return;
    }
    QString message = QString::fromStdString(result.name);
    if (!result.held.empty() && tab->Document() != nullptr) {
        EditReport report = tab->Report(); // the step's, made when it was drawn
        const std::string where = tvxhostapp::NotePlace(
            *tab->Document(), tvxhost::StaffListLines(*tab->Document()), result.held.front().note);
        const QString held =
            tr("%1 held to what the host can carry (MIDI velocity 1 to 127); first: %2")
                .arg(Count(result.held.size(), "value", "values"), QString::fromStdString(where));
        message += QStringLiteral(" \u2014 ") + held;
        report.lines.append(held);
        Report(tab, std::move(report));
    }
    ShowMessage(message);
}

void WorkbenchWindow::ShowPress(const tvxhostapp::ActionWatch::Press& press) {
    if (press.committed) {
        return; // the run is drawn, told and reported as its step is seen
    }
    DocumentTab* tab = nullptr;
    for (int i = 0; i < tabs_->count(); ++i) {
        tab = Tab(i)->DocumentId() == press.document ? Tab(i) : tab;
    }
    if (tab == nullptr) {
        return;
    }
    const QString message = press.refused
                                ? tr("Nothing was written (the action was refused)")
                                : tr("Nothing was written: %1").arg(QString::fromStdString(press.reason));
    if (tab == CurrentTab()) {
        ShowMessage(message);
    }
    Report(tab, EditReport{message, {}, {}});
}

void WorkbenchWindow::Report(DocumentTab* tab, EditReport report) {
    if (tab == nullptr) {
        return;
    }
    tab->SetReport(std::move(report));
    if (tab == CurrentTab()) {
        ShowReport();
    }
}

void WorkbenchWindow::ShowReport() {
    DocumentTab* tab = CurrentTab();
    if (tab == nullptr || tab->Document() == nullptr) {
        changes_->Clear();
        return;
    }
    changes_->Show(tab->Report(), tab->SharedModel(), tab->Document());
    auto* dock = findChild<QDockWidget*>(QStringLiteral("changes"));
    if (!tab->Report().headline.isEmpty() && !changesClosed_ && !dock->isVisible()) {
        dock->show();
    }
}

bool WorkbenchWindow::eventFilter(QObject* watched, QEvent* event) {
    // The panel's own close button: it stays closed until View > Changes shows it again.
    if (event->type() == QEvent::Close && watched == findChild<QDockWidget*>(QStringLiteral("changes"))) {
        changesClosed_ = true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Playback -------------------------------------------------------------------------------------

void WorkbenchWindow::TogglePlayback() {
    // One command serves both ways: while something plays it only stops; otherwise it starts the
    // current tab, and what Play has to say goes to the status bar.
    if (playback_->IsPlaying()) {
        playback_->Stop();
        return;
    }
    std::string message;
    playback_->Play(CurrentTab(), &message);
    ShowMessage(QString::fromStdString(message));
}

// Driven by the controller's signal, not by the press itself, so the action shows what the
// playback reports.
void WorkbenchWindow::ShowPlaying(bool playing) {
    SetActionText(play_, playing ? tr("&Stop") : tr("&Play"));
    play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
}

void WorkbenchWindow::ChooseSoundFont() {
    // The dialog opens at the font in use, or at the default one when none has been set.
    const QString current = QString::fromStdString(
        playback_->SoundFont().empty() ? tvxplayback::DefaultSoundFont() : playback_->SoundFont());
    const QString path = QFileDialog::getOpenFileName(this, tr("Choose a SoundFont"), current,
                                                      tr("SoundFonts (*.sf2);;All files (*)"));
    if (path.isEmpty()) {
        return;
    }
    // The setting is for later starts, where the constructor reads it unless the setup names a
    // font; the call below changes the running controller.
    settings_->setValue(kSoundFontSetting, path);
    settings_->sync();
    playback_->SetSoundFont(path.toStdString());
    ShowMessage(tr("SoundFont for playback: %1").arg(path));
}

bool WorkbenchWindow::ExportAudio(const QString& path) {
    return Export(path, false);
}

bool WorkbenchWindow::ExportMidi(const QString& path) {
    return Export(path, true);
}

bool WorkbenchWindow::Export(const QString& path, bool midi) {
    DocumentTab* tab = CurrentTab();
    const tvxhost::Document* document = tab != nullptr ? tab->Document() : nullptr;
    if (document == nullptr || document->EditOpen()) {
        return false;
    }
    tab->Sync();
    QString target = path;
    if (target.isEmpty()) {
        const QFileInfo score(QString::fromStdString(tab->Path()));
        const QString suggested =
            score.absolutePath() + '/' + score.completeBaseName() + (midi ? ".mid" : ".wav");
        target = QFileDialog::getSaveFileName(this, midi ? tr("Export MIDI") : tr("Export Audio"), suggested,
                                              midi ? tr("MIDI files (*.mid *.midi)")
                                                   : tr("WAV audio (*.wav);;FLAC audio (*.flac)"));
        if (target.isEmpty()) {
            return false;
        }
    }
    const std::string file = QFileInfo(target).absoluteFilePath().toStdString();
    const std::optional<tvxplayback::OutputKind> kind = tvxplayback::OutputKindOf(file);
    std::string error;
    if (!kind || (*kind == tvxplayback::OutputKind::kMidi) != midi) {
        error = file + (midi ? ": a MIDI file's name ends in .mid or .midi"
                             : ": a sound file's name ends in .wav or .flac");
    }
    // Playback plays the same notes: stop it, as an edit would.
    playback_->Stop();
    const tvxplayback::Performance performance = tvxplayback::BuildPerformance(*document);
    QProgressDialog progress(midi ? tr("Writing %1\u2026").arg(QFileInfo(target).fileName())
                                  : tr("Rendering %1\u2026").arg(QFileInfo(target).fileName()),
                             tr("Cancel"), 0, 1000, this);
    progress.setWindowTitle(midi ? tr("Export MIDI") : tr("Export Audio"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    tvxplayback::AudioOptions options;
    options.soundFont = playback_->SoundFont();
    options.progress = [&progress](double done) { progress.setValue(int(done * 1000)); };
    options.cancelled = [&progress] { return progress.wasCanceled(); };
    const bool written = error.empty() && tvxplayback::RenderFile(performance, file, options, &error);
    const bool cancelled = progress.wasCanceled();
    progress.reset();
    if (!written) {
        if (cancelled) {
            ShowMessage(tr("Export cancelled; nothing was written"));
            return false;
        }
        QMessageBox box(QMessageBox::Warning, midi ? tr("Cannot Export MIDI") : tr("Cannot Export Audio"),
                        tr("%1 was not written.").arg(QFileInfo(target).fileName()), QMessageBox::Ok, this);
        box.setInformativeText(QString::fromStdString(error));
        box.exec();
        return false;
    }
    ShowMessage(tr("Exported %1 (%2 on %3)")
                    .arg(QString::fromStdString(file), Count(performance.notes.size(), "note", "notes"),
                         Count(performance.tracks.size(), "staff", "staves")));
    return true;
}

void WorkbenchWindow::MakeOptionFiles() {
    for (const int16_t kind : {int16_t(8), int16_t(16)}) {
        const std::string folder = tvxhost::Host::Instance().Folder(kind);
        if (folder.empty() || !std::filesystem::is_directory(folder)) {
            continue;
        }
        const std::string path = (std::filesystem::path(folder) / kToolOptionFile).string();
        std::error_code missing;
        if (std::filesystem::symlink_status(path, missing).type() != std::filesystem::file_type::not_found) {
            continue; // the user's own file, or something else by that name: left as it is
        }
        tvxutil::AtomicFile file(path);
        std::string error;
        if (!file.Open(&error) || !file.Commit(&error)) {
            ShowMessage(tr("The tool cannot keep its options: %1").arg(QString::fromStdString(error)));
        }
    }
}

// --- Tabs -----------------------------------------------------------------------------------------

int WorkbenchWindow::TabCount() const {
    return tabs_->count();
}

// Gives null for an index without a tab, which CloseTab relies on.
DocumentTab* WorkbenchWindow::Tab(int index) const {
    return qobject_cast<DocumentTab*>(tabs_->widget(index));
}

DocumentTab* WorkbenchWindow::CurrentTab() const {
    return qobject_cast<DocumentTab*>(tabs_->currentWidget());
}

void WorkbenchWindow::SetCurrentTab(int index) {
    tabs_->setCurrentIndex(index);
}

bool WorkbenchWindow::OpenFile(const QString& path) {
    return OpenPath(QFile::encodeName(path).toStdString());
}

bool WorkbenchWindow::OpenFile(const QString& path, std::string* error) {
    return OpenPath(QFile::encodeName(path).toStdString(), error);
}

bool WorkbenchWindow::OpenPath(const std::string& path) {
    std::string error;
    if (OpenPath(path, &error)) {
        return true;
    }
    QMessageBox box(QMessageBox::Warning, tr("Cannot Open Score"),
                    tr("%1 could not be opened.").arg(QFileInfo(QFile::decodeName(path.c_str())).fileName()),
                    QMessageBox::Ok, this);
    box.setInformativeText(QString::fromStdString(tvxutil::EscapeBadUtf8(error)));
    box.exec();
    return false;
}

bool WorkbenchWindow::OpenPath(const std::string& path, std::string* error) {
    if (path.empty()) {
        *error = "no file named";
        return false;
    }
    // Bytes throughout: a QString would turn a byte that is not UTF-8 into another name.
    std::error_code failure;
    const std::string absolute = std::filesystem::absolute(path, failure).lexically_normal().string();
    const tvxutil::FileStamp stamp = tvxutil::FileStamp::OfPath(absolute);
    for (int i = 0; i < tabs_->count(); ++i) {
        if (Tab(i)->Path() == absolute || tvxutil::FileStamp::OfPath(Tab(i)->Path()).SameFile(stamp)) {
            tabs_->setCurrentIndex(i);
            return true;
        }
    }
    if (std::filesystem::is_directory(absolute, failure)) {
        *error = path + ": is a folder, not a score";
        return false;
    }
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(absolute);
    if (loaded.document == nullptr) {
        *error = loaded.error.empty() ? path + ": cannot read the score" : loaded.error;
        if (DocumentTab* tab = CurrentTab()) {
            tvxhost::Host::Instance().SetCurrentDocument(tab->DocumentId());
        }
        return false;
    }
    auto* tab = new DocumentTab(*loaded.document, absolute, tabs_);
    tab->SetStamp(loaded.stamp);
    AddTab(tab);
    if (!loaded.warnings.empty()) {
        // In the status bar in one line (its tooltip shows it whole), and in the change panel.
        EditReport report =
            LoadWarnings(QFileInfo(QFile::decodeName(absolute.c_str())).fileName(), loaded.warnings);
        ShowMessage(report.headline + QStringLiteral(": ") + report.lines.join(QStringLiteral("; ")));
        Report(tab, std::move(report));
    }
    // The recent list keeps names a QString can carry back.
    const QString recent = QFile::decodeName(absolute.c_str());
    if (QFile::encodeName(recent).toStdString() == absolute) {
        recent_.Add(recent);
        start_->SetRecentFiles(recent_.Files());
    }
    return true;
}

// Shows a document that is already loaded. Unlike OpenFile it neither looks for a tab with the
// same path nor adds to the recent files.
DocumentTab* WorkbenchWindow::ShowDocument(tvxhost::Document& document, const std::string& path) {
    auto* tab = new DocumentTab(document, path, tabs_);
    AddTab(tab);
    return tab;
}

void WorkbenchWindow::AddTab(DocumentTab* tab) {
    connect(tab, &DocumentTab::SelectionChanged, this, [this, tab] {
        if (tab == CurrentTab()) {
            UpdateStatus();
        }
    });
    connect(tab, &DocumentTab::ModifiedChanged, this, [this] { UpdateTitleAndActions(); });
    connect(tab, &DocumentTab::Edited, this, [this, tab](const QString& what, size_t changed) {
        if (tab != CurrentTab()) {
            return;
        }
        if (!what.isEmpty()) {
            QString message =
                changed > 0 ? tr("%1: %2 changed").arg(what, Count(changed, "note", "notes")) : what;
            EditReport report{message, {}, tab->LastChanges()};
            // A run of the tool is summed up per staff as mirrex sums it up; one that moved notes
            // with their own values toward a source note without any says so in the status bar too.
            if (const std::optional<tvxhostapp::BlockFacts> facts =
                    changed > 0 && tab->LastChanges() != nullptr
                        ? tvxhostapp::LastRunFacts(*tab->Document(), tab->Model().Rows(), *tab->LastChanges())
                        : std::nullopt) {
                for (const tvxhostapp::StaffSummary& staff : facts->staves) {
                    report.lines.append(QString::fromStdString(tvxhostapp::SummaryLine(staff)));
                    if (staff.flattened > 0) {
                        const QString line = QString::fromStdString(tvxhostapp::FlattenedLine(staff));
                        report.lines.append(line);
                        message += QStringLiteral("; ") + line;
                    }
                }
            }
            ShowMessage(message);
            report.headline = message;
            Report(tab, std::move(report));
        }
        UpdateTitleAndActions();
        UpdateStatus();
        UpdateDetails();
    });
    // Whatever changes a document stops its playback; the next play hears the change.
    connect(tab, &DocumentTab::Edited, this, [this, tab] { playback_->DocumentChanged(tab); });
    PerformanceView* view = tab->View();
    ApplyViewOptions(view);
    playback_->Attach(tab);
    connect(view->Headers(), &LaneHeaderPanel::HeadersMade, this, [this, tab] { playback_->Attach(tab); });
    connect(tab, &DocumentTab::Shaped, this, [this, tab](const tvxalign::ShapeResult& result) {
        if (tab == CurrentTab()) {
            ShowShaped(tab, result);
        }
    });
    connect(view, &PerformanceView::PerformanceMenuRequested, this, [this, tab](const QPoint& at) {
        if (tab == CurrentTab()) {
            UpdateTitleAndActions();
            performanceMenu_->exec(at);
        }
    });
    connect(view, &PerformanceView::NoteHovered, this, [this, tab](int lane, int note) {
        if (tab == CurrentTab()) {
            hovered_ = {lane, note};
            UpdateDetails();
        }
    });
    connect(view, &PerformanceView::NoteClicked, this, [this, tab](int lane, int note) {
        if (tab == CurrentTab()) {
            pinned_ = {lane, note};
            UpdateDetails();
        }
    });
    connect(view, &PerformanceView::ZoomChanged, this, [this, tab] {
        if (tab == CurrentTab()) {
            UpdateStatus();
        }
    });
    const int index = tabs_->addTab(tab, tab->DisplayName());
    tabs_->setTabToolTip(index, QString::fromStdString(tab->Path()));
    tabs_->setCurrentIndex(index);
}

// True means that the tab may go: it had no changes, they were saved, or the user gave them up.
// Cancel, Escape and a save that failed give false, so the callers keep the tab.
bool WorkbenchWindow::ConfirmClose(DocumentTab* tab) {
    if (tab == nullptr || !tab->Modified()) {
        return true;
    }
    // Brings the tab to the front, so that the user sees which score the question is about.
    tabs_->setCurrentWidget(tab);
    QMessageBox box(QMessageBox::Question, tr("Unsaved Changes"),
                    tr("Save the changes to %1 before closing it?").arg(tab->DisplayName()),
                    QMessageBox::NoButton, this);
    box.setInformativeText(tr("The changes are lost if you do not save them."));
    QPushButton* save = box.addButton(tr("Save"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) {
        return Save(tab);
    }
    return box.clickedButton() == discard;
}

bool WorkbenchWindow::CloseTab(int index) {
    DocumentTab* tab = Tab(index);
    if (tab == nullptr) {
        return false;
    }
    tab->Sync();
    if (!ConfirmClose(tab)) {
        return false;
    }
    const uint16_t id = tab->DocumentId();
    playback_->Forget(tab);
    importer_->TabClosing(tab);
    tabs_->removeTab(tabs_->indexOf(tab));
    delete tab; // its rows view the document's notation: gone before the document
    tvxhost::Host::Instance().CloseDocument(id);
    ShowCurrentTab();
    return true;
}

void WorkbenchWindow::ShowCurrentTab() {
    DocumentTab* tab = CurrentTab();
    if (playback_->PlayingTab() != tab) {
        playback_->Stop();
    }
    stack_->setCurrentWidget(tab != nullptr ? static_cast<QWidget*>(tabs_) : start_);
    importer_->TabShown(tab);
    if (tab != nullptr) {
        // The tools follow the current tab, as they follow the host's current document.
        tvxhost::Host::Instance().SetCurrentDocument(tab->DocumentId());
        tab->Sync();
    }
    pinned_ = {-1, 0};
    hovered_ = {-1, 0};
    UpdateTitleAndActions();
    UpdateStatus();
    UpdateDetails();
    ShowReport();
}

// --- Save -----------------------------------------------------------------------------------------

bool WorkbenchWindow::Save(DocumentTab* tab) {
    if (tab == nullptr) {
        return false;
    }
    return SaveTo(tab, tab->Path());
}

bool WorkbenchWindow::SaveAs(DocumentTab* tab, const QString& path) {
    if (tab == nullptr) {
        return false;
    }
    QString target = path;
    if (target.isEmpty()) {
        target = QFileDialog::getSaveFileName(this, tr("Save Score As"), QString::fromStdString(tab->Path()),
                                              kScoreFilter);
        if (target.isEmpty()) {
            return false;
        }
    }
    if (!SaveTo(tab, QFile::encodeName(QFileInfo(target).absoluteFilePath()).toStdString())) {
        return false;
    }
    const int index = tabs_->indexOf(tab);
    tabs_->setTabText(index, tab->DisplayName());
    tabs_->setTabToolTip(index, QString::fromStdString(tab->Path()));
    recent_.Add(target);
    start_->SetRecentFiles(recent_.Files());
    UpdateTitleAndActions();
    return true;
}

bool WorkbenchWindow::SaveTo(DocumentTab* tab, const std::string& target) {
    tvxhost::Document* document = tab->Document();
    if (document == nullptr) {
        return false;
    }
    tab->Sync();
    const QString path = QFile::decodeName(target.c_str());
    std::string error;
    tvxhost::SaveReceipt receipt;
    // Over the tab's own file, another program's change since it was read is not lost unasked.
    const bool overItsFile =
        target == tab->Path() || tvxutil::FileStamp::OfPath(target).SameFile(tab->Stamp());
    const tvxutil::FileStamp* expected = overItsFile && tab->Stamp().known ? &tab->Stamp() : nullptr;
    bool saved = tvxhost::SaveMusicXml(*document, target, &error, &receipt, expected);
    if (!saved && receipt.changedOnDisk) {
        QMessageBox box(QMessageBox::Warning, tr("File Changed on Disk"),
                        tr("%1 was changed by another program since it was opened or saved here.")
                            .arg(QFileInfo(path).fileName()),
                        QMessageBox::NoButton, this);
        box.setInformativeText(
            tr("Saving writes this version over it, and the other program's change is lost."));
        QPushButton* overwrite = box.addButton(tr("Save Anyway"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() != overwrite) {
            return false;
        }
        error.clear();
        saved = tvxhost::SaveMusicXml(*document, target, &error, &receipt);
    }
    if (!saved) {
        QMessageBox box(QMessageBox::Critical, tr("Cannot Save Score"),
                        tr("%1 was not saved.").arg(QFileInfo(path).fileName()), QMessageBox::Ok, this);
        box.setInformativeText(QString::fromStdString(error));
        box.exec();
        return false;
    }
    tab->MarkSaved(target, receipt.stamp);
    // What a reader of the file gets: a file that cannot say what the document holds is shown so.
    std::vector<tvxhost::SavedNote> differences;
    if (!tvxhost::ReadBackMusicXml(receipt, &differences, &error)) {
        QMessageBox box(QMessageBox::Critical, tr("Saved File Differs"),
                        tr("%1 does not read back as it was written.").arg(QFileInfo(path).fileName()),
                        QMessageBox::Ok, this);
        box.setInformativeText(QString::fromStdString(error));
        box.exec();
    } else if (!differences.empty()) {
        QMessageBox box(QMessageBox::Warning, tr("Values Saved Otherwise"),
                        tr("%1 of %2 read back with other values than the document holds.")
                            .arg(Count(differences.size(), "note", "notes"), QFileInfo(path).fileName()),
                        QMessageBox::Ok, this);
        box.setInformativeText(
            tr("A dynamics attribute is never written below 0, so a velocity far below the "
               "dynamics in force is saved as 0."));
        box.exec();
    }
    ShowMessage(tr("Saved %1").arg(path));
    UpdateTitleAndActions();
    return true;
}

void WorkbenchWindow::OpenWithDialog() {
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Open Scores"), QString(), kScoreFilter);
    // A file that cannot be opened shows its own box, and the loop goes on with the next. A
    // cancelled dialog gives an empty list.
    for (const QString& file : files) {
        OpenFile(file);
    }
}

// --- State shown ----------------------------------------------------------------------------------

void WorkbenchWindow::SyncWithHost() {
    // Covers the tabs in the background as well, since a change need not have come to the current
    // document. The status bar and the inspector are not touched here; they follow the tabs'
    // signals.
    for (int i = 0; i < tabs_->count(); ++i) {
        Tab(i)->Sync();
    }
    UpdateTitleAndActions();
}

void WorkbenchWindow::UpdateTitleAndActions() {
    DocumentTab* tab = CurrentTab();
    const tvxhost::Document* document = tab != nullptr ? tab->Document() : nullptr;
    const QString title =
        tab != nullptr ? tr("%1[*] \u2014 Mirrex Workbench").arg(tab->DisplayName()) : tr("Mirrex Workbench");
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
    const bool modified = tab != nullptr && tab->Modified();
    if (isWindowModified() != modified) {
        setWindowModified(modified);
    }
    for (int i = 0; i < tabs_->count(); ++i) {
        const QString text =
            Tab(i)->DisplayName() + (Tab(i)->Modified() ? QStringLiteral(" \u2022") : QString());
        if (tabs_->tabText(i) != text) {
            tabs_->setTabText(i, text);
        }
    }
    const bool open = document != nullptr;
    const bool idle = open && !document->EditOpen();
    const std::string undoName = open ? document->UndoName() : std::string();
    const std::string redoName = open ? document->RedoName() : std::string();
    SetActionText(undo_,
                  undoName.empty() ? tr("&Undo") : tr("&Undo %1").arg(QString::fromStdString(undoName)));
    SetActionText(redo_,
                  redoName.empty() ? tr("&Redo") : tr("&Redo %1").arg(QString::fromStdString(redoName)));
    const auto enable = [](QAction* action, bool on) {
        if (action->isEnabled() != on) {
            action->setEnabled(on);
        }
    };
    enable(undo_, idle && !undoName.empty());
    enable(redo_, idle && !redoName.empty());
    enable(save_, idle);
    enable(saveAs_, idle);
    enable(close_, open);
    enable(exportAudio_, idle);
    enable(exportMidi_, idle);
    enable(importer_->Action(), idle);
    enable(selectAll_, open);
    enable(selectNone_, open);
    enable(play_, open || playback_->IsPlaying());
    for (QAction* action : performanceActions_) {
        enable(action, idle && (action != pastePerformance_ || !clip_.Empty()));
    }
    for (QAction* action : viewActions_) {
        enable(action, open);
    }
}

void WorkbenchWindow::ShowMessage(const QString& message) {
    messageLabel_->SetText(message);
    // Starting the timer again restarts it, so a new message gets its full time even when it
    // replaces one about to be cleared.
    messageTimer_.start(kMessageMilliseconds);
}

QString WorkbenchWindow::Message() const {
    return messageLabel_->Text();
}

void WorkbenchWindow::PinNote(int lane, int note) {
    pinned_ = {lane, note};
    UpdateDetails();
}

QString WorkbenchWindow::SelectionStatus() const {
    return selectionLabel_->text();
}

void WorkbenchWindow::UpdateStatus() {
    DocumentTab* tab = CurrentTab();
    const tvxhost::Document* document = tab != nullptr ? tab->Document() : nullptr;
    if (document == nullptr) {
        selectionLabel_->setText(tr("No score open"));
        zoomLabel_->clear();
        return;
    }
    selectionLabel_->setText(QString::fromStdString(SelectionText(tab->Model(), document->Selection())));
    // Below 10 pixels to the quarter the scale is shown with two decimals, otherwise with none:
    // 7.5 reads 7.50 and 48 reads 48.
    zoomLabel_->setText(
        tr("%1 notes \u00b7 %2 px per quarter")
            .arg(tab->Model().NoteCount())
            .arg(tab->View()->PixelsPerQuarter(), 0, 'f', tab->View()->PixelsPerQuarter() < 10 ? 2 : 0));
}

void WorkbenchWindow::UpdateDetails() {
    DocumentTab* tab = CurrentTab();
    const std::pair<int, int> shown = hovered_.first >= 0 ? hovered_ : pinned_;
    if (tab == nullptr || shown.first < 0) {
        details_->Show(nullptr, nullptr, std::nullopt);
        details_->ShowPerformed(QString());
        return;
    }
    const NoteRef note{shown.first, uint32_t(shown.second)};
    details_->Show(tab->Document(), &tab->Model(), note);
    const std::vector<Lane>& lanes = tab->Model().Lanes();
    details_->ShowPerformed(note.lane < int(lanes.size()) && note.note < lanes[size_t(note.lane)].notes.size()
                                ? importer_->PerformedText(tab, lanes[size_t(note.lane)].notes[note.note].row)
                                : QString());
}

// --- Window events --------------------------------------------------------------------------------

void WorkbenchWindow::closeEvent(QCloseEvent* event) {
    // Asks about each tab in turn, and the first refusal or failed save keeps the window open. No
    // tab has been closed by then, though earlier ones may have been saved.
    for (int i = 0; i < tabs_->count(); ++i) {
        Tab(i)->Sync();
        if (!ConfirmClose(Tab(i))) {
            event->ignore();
            return;
        }
    }
    // Done only once all the tabs have agreed. The destructor does the same again, for a window
    // that is destroyed without being closed; the tabs and documents are left to it.
    playback_->Stop();
    plugins_.UnloadAll();
    event->accept();
}

// One local score file among the dragged ones is enough to accept the drag; dropEvent then picks
// out those that fit.
void WorkbenchWindow::dragEnterEvent(QDragEnterEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && IsScoreFile(url.toLocalFile())) {
            event->acceptProposedAction();
            return;
        }
    }
}

void WorkbenchWindow::dropEvent(QDropEvent* event) {
    bool any = false;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && IsScoreFile(url.toLocalFile())) {
            OpenFile(url.toLocalFile());
            // Notes the attempt, not its success: a file that fails to open has already shown its
            // box, and the drop still counts as taken.
            any = true;
        }
    }
    if (any) {
        event->acceptProposedAction();
    }
}

} // namespace workbench
