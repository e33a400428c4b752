/*
 * Plays one tab's score at a time through an exchangeable audio output and mirrors the playback
 * position and the lane mix in that tab's view. Play stops what sounds, syncs the tab, loads its
 * performance unless the player already holds it, and starts the output; from then on a timer runs
 * Poll, which moves the cursor and stops when the output no longer runs. The loaded tab and the
 * playing tab are tracked apart, so a stopped score can start again without being rebuilt, until a
 * document change drops it. Mute and solo live in the tab's mix, and ApplyMix copies them to the
 * player, the buttons and the dimmed lanes.
 */
#include "apps/workbench/playbackcontroller.h"

#include "apps/workbench/laneheader.h"
#include "apps/workbench/positiontext.h"
#include "playback/performance.h"

#include <QToolButton>

#include <algorithm>
#include <cctype>

namespace workbench {

namespace {

const QString kMuteName = QStringLiteral("mute");
const QString kSoloName = QStringLiteral("solo");

// The object name is what identifies a button, since the header may hold others. Null when no
// button has the name or the one that has it is no QToolButton.
QToolButton* FindButton(LaneHeader* header, const QString& name) {
    for (QAbstractButton* button : header->Buttons()) {
        if (button->objectName() == name) {
            return qobject_cast<QToolButton*>(button);
        }
    }
    return nullptr;
}

// The button is made without a parent, so the caller must hand it to a header. The colour in
// checked replaces both %1 marks of the style sheet, background and border, as one arg() call
// fills every place with that number.
QToolButton* MakeButton(const QString& text, const QString& name, const QString& tip, const char* checked) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(true);
    // Space belongs to Play: a button that took the focus would take the key instead.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(18, 16);
    button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #a9b2c1; border-radius: 3px;"
                                         " background: #f6f7f9; color: #46536a; font: bold 9px; padding: 0; }"
                                         " QToolButton:checked { background: %1; border-color: %1;"
                                         " color: white; }")
                              .arg(QLatin1String(checked)));
    return button;
}

QToolButton* FindButton(const DocumentTab* tab, int lane, const QString& name) {
    LaneHeader* header = tab->View()->Header(lane);
    return header != nullptr ? FindButton(header, name) : nullptr;
}

// Signals are blocked because toggled leads to SetMuted or SetSoloed and from there back to
// ApplyMix, which calls this. A null button is accepted for lanes without buttons.
void SetChecked(QToolButton* button, bool checked) {
    if (button != nullptr && button->isChecked() != checked) {
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    }
}

} // namespace

// The player is built from the member options_, not from the moved-from parameter, so options_ has
// to be declared before player_.
PlaybackController::PlaybackController(tvxplayback::PlayerOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), player_(std::make_unique<tvxplayback::Player>(options_)),
      output_(std::make_unique<DeviceOutput>()) {
    poll_.setInterval(kPollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &PlaybackController::Poll);
}

PlaybackController::~PlaybackController() {
    // Stops the output directly while the player still exists. Stop() would also touch the view
    // and emit PlayingChanged during destruction.
    output_->Stop(*player_);
}

// The old output is stopped before it is replaced. The new one must not be null, as Stop and the
// destructor call it unchecked.
void PlaybackController::SetOutput(std::unique_ptr<AudioOutput> output) {
    Stop();
    output_ = std::move(output);
}

// The player gets its sound font at construction, so a change needs a new player. That one holds
// no performance, hence loaded_ is cleared and the next Play loads again.
void PlaybackController::SetSoundFont(const std::string& path) {
    Stop();
    options_.soundFont = path;
    player_ = std::make_unique<tvxplayback::Player>(options_);
    loaded_ = nullptr;
}

// --- Where play starts ----------------------------------------------------------------------------

int32_t PlaybackController::PlayPlace(const ScoreModel& model, const EREGION& selection, int32_t leftEdge) {
    int32_t start = 0, end = 0;
    if (selection.startMeas != 0 && model.Timeline().RegionSpan(selection, &start, &end)) {
        return start;
    }
    // Without a usable selection, play starts at the view's left edge, held inside the score: with
    // an end at tick 4096, an edge at 5000 gives 4096.
    return std::clamp(leftEdge, 0, model.Timeline().End());
}

// Moves the start back so that notes played ahead of their written place are not cut. With place
// 2048, a note written at 2048 but sounding from 2030 gives 2030. Notes written before place are
// ignored even if they still sound there, and the result is never later than place.
int32_t PlaybackController::StartTick(const ScoreModel& model, int32_t place) {
    int32_t start = place;
    const ScoreTimeline& timeline = model.Timeline();
    for (const Lane& lane : model.Lanes()) {
        for (const LaneNote& note : lane.notes) {
            // A grace note stands, in the score, where its main note does.
            const tvxhost::NoteRow& row = model.Rows()[note.row];
            if (timeline.MeasureStart(row.measure) + row.pos >= place) {
                start = std::min(start, note.SoundingStart());
            }
        }
    }
    return start;
}

// --- Playing --------------------------------------------------------------------------------------

bool PlaybackController::LoadFor(DocumentTab* tab, std::string* error) {
    if (loaded_ == tab) {
        return true;
    }
    // Cleared before loading, so that a failed load leaves no tab marked as loaded.
    loaded_ = nullptr;
    const tvxhost::Document* document = tab->Document();
    if (document == nullptr) {
        *error = "the score is no longer open";
        return false;
    }
    if (!player_->Load(tvxplayback::BuildPerformance(*document), error)) {
        return false;
    }
    // Must be set before ApplyMix, which passes the mix to the player only for the loaded tab.
    loaded_ = tab;
    ApplyMix(tab);
    return true;
}

bool PlaybackController::Play(DocumentTab* tab, std::string* message) {
    Stop();
    if (tab == nullptr || tab->Document() == nullptr) {
        *message = "Nothing to play: no score is open";
        return false;
    }
    tab->Sync(); // an edit not seen yet makes the performance stale first
    std::string error;
    if (!LoadFor(tab, &error)) {
        *message = "Cannot play: " + error;
        return false;
    }
    PerformanceView* view = tab->View();
    const ScoreModel& model = tab->Model();
    const int32_t place =
        PlayPlace(model, tab->Document()->Selection(), view->Geometry().TickAt(view->ScrollOffset().x()));
    // The player starts at the possibly earlier tick, while the message names the place itself.
    startedFrom_ = StartTick(model, place);
    if (!output_->Start(*player_, startedFrom_, &error)) {
        // The player's reasons start in lower case, to follow a program's name.
        if (!error.empty()) {
            error[0] = char(std::toupper(static_cast<unsigned char>(error[0])));
        }
        *message = error;
        return false;
    }
    playing_ = tab;
    sounding_ = true;
    const std::string through = output_->Name(*player_);
    *message = "Playing from " + PositionText(model, model.Timeline().PositionAt(place)) +
               (through.empty() ? std::string() : " through " + through);
    cursorInView_ = true; // the start is brought into view
    scrollSeen_ = view->ScrollOffset().x();
    poll_.start();
    emit PlayingChanged(true);
    // Shows the cursor at once instead of after the first timer interval.
    Poll();
    return true;
}

void PlaybackController::Stop() {
    output_->Stop(*player_);
    poll_.stop();
    // The output is stopped in any case, but PlayingChanged is emitted only if play had started.
    // The state is cleared before the signal, so a handler that calls Stop again returns here.
    if (!sounding_) {
        return;
    }
    sounding_ = false;
    if (playing_ != nullptr) {
        playing_->View()->SetCursor(std::nullopt);
    }
    playing_ = nullptr;
    emit PlayingChanged(false);
}

void PlaybackController::Poll() {
    if (playing_ == nullptr || !output_->Running(*player_)) {
        Stop();
        return;
    }
    const auto [measure, pos] = player_->Loaded().PlaceOf(player_->Position());
    const ScorePosition at{measure, pos};
    PerformanceView* view = playing_->View();
    view->SetCursor(at);
    // Followed when it runs off the view; a view the user scrolled away from it stays away until
    // the user brings the cursor back into it.
    const int scroll = view->ScrollOffset().x();
    // From score tick to content x to viewport x: content x 1300 with scroll 500 gives 800, which
    // is just outside a viewport 800 wide.
    const int x = int(view->Geometry().X(playing_->Model().Timeline().TickOf(at))) - scroll;
    bool inView = x >= 0 && x < view->viewport()->width();
    if (!inView && cursorInView_ && scroll == scrollSeen_) {
        view->EnsureVisible(at);
        inView = true;
    }
    cursorInView_ = inView;
    // Read again because EnsureVisible may have scrolled; with the old value the next Poll would
    // take that for scrolling by the user and stop following.
    scrollSeen_ = view->ScrollOffset().x();
}

// --- Documents ------------------------------------------------------------------------------------

void PlaybackController::DocumentChanged(DocumentTab* tab) {
    // Stop reaches into the playing tab's view to remove the cursor, so the tab must still be
    // alive when this is called.
    if (tab == playing_) {
        Stop();
    }
    if (tab == loaded_) {
        loaded_ = nullptr;
    }
}

void PlaybackController::Forget(DocumentTab* tab) {
    DocumentChanged(tab);
}

// --- Mute and solo --------------------------------------------------------------------------------

QAbstractButton* PlaybackController::Button(const DocumentTab* tab, int lane, LaneButton which) {
    return FindButton(tab, lane, which == LaneButton::Mute ? kMuteName : kSoloName);
}

// Can be called again for the same tab: a header that already has its mute button is skipped, so
// buttons and connections are not doubled. The mix is resized first to have an entry for each
// lane.
void PlaybackController::Attach(DocumentTab* tab) {
    PerformanceView* view = tab->View();
    const int lanes = view->Model() != nullptr ? int(view->Model()->Lanes().size()) : 0;
    tab->Mix().Resize(size_t(lanes));
    for (int lane = 0; lane < lanes; ++lane) {
        LaneHeader* header = view->Header(lane);
        if (header == nullptr || FindButton(header, kMuteName) != nullptr) {
            continue;
        }
        QToolButton* mute = MakeButton(tr("M"), kMuteName, tr("Mute %1").arg(header->Name()), "#d82c2c");
        QToolButton* solo = MakeButton(tr("S"), kSoloName, tr("Solo %1").arg(header->Name()), "#e09a05");
        // The header lives in the tab's view: the buttons go with the tab.
        connect(mute, &QToolButton::toggled, this, [this, tab, lane](bool on) { SetMuted(tab, lane, on); });
        connect(solo, &QToolButton::toggled, this, [this, tab, lane](bool on) { SetSoloed(tab, lane, on); });
        header->AddButton(mute);
        header->AddButton(solo);
    }
    view->FitHeaders();
    ApplyMix(tab);
}

void PlaybackController::SetMuted(DocumentTab* tab, int lane, bool muted) {
    tab->Mix().SetMuted(size_t(lane), muted);
    ApplyMix(tab);
}

void PlaybackController::SetSoloed(DocumentTab* tab, int lane, bool soloed) {
    tab->Mix().SetSoloed(size_t(lane), soloed);
    ApplyMix(tab);
}

// Brings player, buttons and dimming in line with the tab's mix. The player's part is skipped for
// a tab that is not loaded; LoadFor calls this again once it is.
void PlaybackController::ApplyMix(DocumentTab* tab) {
    const LaneMix& mix = tab->Mix();
    if (tab == loaded_) {
        const std::vector<tvxplayback::PlaybackTrack>& tracks = player_->Loaded().tracks;
        for (size_t track = 0; track < tracks.size(); ++track) {
            // Slots count from 1 and lanes from 0: slot 3 is lane 2, and slot 0 is held at lane 0
            // rather than wrapping round as an unsigned value.
            const size_t lane = size_t(std::max(tracks[track].slot - 1, 0));
            if (player_->IsMuted(track) != mix.Muted(lane)) {
                player_->SetMuted(track, mix.Muted(lane));
            }
            if (player_->IsSoloed(track) != mix.Soloed(lane)) {
                player_->SetSoloed(track, mix.Soloed(lane));
            }
        }
    }
    PerformanceView* view = tab->View();
    for (int lane = 0; lane < int(mix.Size()); ++lane) {
        SetChecked(FindButton(tab, lane, kMuteName), mix.Muted(size_t(lane)));
        SetChecked(FindButton(tab, lane, kSoloName), mix.Soloed(size_t(lane)));
        view->SetLaneDimmed(lane, !mix.Audible(size_t(lane)));
    }
}

} // namespace workbench
