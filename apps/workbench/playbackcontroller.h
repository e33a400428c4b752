// Playback in the workbench: one player for the window, playing the current tab's document from
// its selection's start, else from the view's left edge, with a cursor that moves through the
// view while it sounds and scrolls it on when it runs off the visible part (unless the user
// scrolled it out of view meanwhile); and mute and solo buttons on each lane header, kept per
// document (in its tab's LaneMix) and shown by dimming the lanes that are not heard.
//
// The player makes its sound on its driver's thread; the controller only polls where it is, every
// kPollMilliseconds. The performance is built from the document when play starts and kept until
// the document changes (a run, an undo, a redo), which stops what plays of it. Failures are
// returned as the status bar's message ("No audio device: ..."); nothing is then playing and the
// controller may be asked again.
//
// Ownership: the window owns the controller, the controller its player and output; tabs are
// watched, not owned. Main thread only.
#pragma once

#include "apps/workbench/audiooutput.h"
#include "apps/workbench/documenttab.h"
#include "apps/workbench/scoremodel.h"
#include "apps/workbench/scoretimeline.h"
#include "kit/fxtypes.h"
#include "playback/player.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

namespace workbench {

class PlaybackController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMilliseconds = 30;

    explicit PlaybackController(tvxplayback::PlayerOptions options, QObject* parent = nullptr);
    ~PlaybackController() override;

    /// Sends the sound elsewhere than to the audio device (a test's output); stops first.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    /// Plays with this SoundFont from the next play on (empty: the default); stops first.
    void SetSoundFont(const std::string& path);
    const std::string& SoundFont() const { return options_.soundFont; }

    /// Plays the tab's document from StartTick. True with *message saying from where; false with
    /// *message saying why not (the SoundFont, no audio device), nothing playing.
    bool Play(DocumentTab* tab, std::string* message);
    /// Stops the sound and takes the cursor away; nothing happens when nothing plays.
    void Stop();
    bool IsPlaying() const { return sounding_; }
    DocumentTab* PlayingTab() const { return playing_; }
    /// The tick the last play started from (the performance's ticks, those of the view).
    int64_t StartedFrom() const { return startedFrom_; }

    /// The tab's document changed: what plays of it stops and its performance is built anew next
    /// time.
    void DocumentChanged(DocumentTab* tab);
    /// The tab is closing: nothing of it is kept.
    void Forget(DocumentTab* tab);

    /// Gives each lane header of the tab's view a mute and a solo button, set as its LaneMix
    /// says, and the lanes their dimming; again whenever the view makes its headers anew.
    void Attach(DocumentTab* tab);
    void SetMuted(DocumentTab* tab, int lane, bool muted);
    void SetSoloed(DocumentTab* tab, int lane, bool soloed);

    const tvxplayback::Player& Player() const { return *player_; }

    enum class LaneButton { Mute, Solo };
    /// A lane header's mute or solo button; null outside the lanes or before Attach.
    static QAbstractButton* Button(const DocumentTab* tab, int lane, LaneButton which);

    /// The place play starts at: the start of a selection (the host's; none when its measure is
    /// 0, or outside the score), else the view's left edge.
    static int32_t PlayPlace(const ScoreModel& model, const EREGION& selection, int32_t leftEdge);
    /// The tick the sound starts at for a place: the place, or earlier where a note of that place
    /// or after it sounds earlier (a start offset before its beat, grace notes before their main
    /// note), so that every note from there on is heard.
    static int32_t StartTick(const ScoreModel& model, int32_t place);

signals:
    void PlayingChanged(bool playing);

private:
    void Poll();
    /// Builds and loads the tab's performance unless the player holds it; false with *error.
    bool LoadFor(DocumentTab* tab, std::string* error);
    /// Hands the tab's mix to the player (when it holds the tab's performance) and dims the
    /// lanes that are not heard.
    void ApplyMix(DocumentTab* tab);

    tvxplayback::PlayerOptions options_;
    std::unique_ptr<tvxplayback::Player> player_;
    std::unique_ptr<AudioOutput> output_;
    QPointer<DocumentTab> loaded_; ///< whose performance the player holds; null: none, or stale
    QPointer<DocumentTab> playing_;
    bool sounding_ = false; ///< started and not stopped (its tab may be gone)
    int64_t startedFrom_ = 0;
    bool cursorInView_ = false; ///< at the last poll
    int scrollSeen_ = 0;        ///< the view's scroll after the last poll
    QTimer poll_;
};

} // namespace workbench
