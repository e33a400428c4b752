#include "apps/workbench/importsession.h"

#include "apps/workbench/documenttab.h"
#include "apps/workbench/importoverlay.h"
#include "apps/workbench/keyboardstrip.h"
#include "hostapp/measureplace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace workbench {

namespace {

QString Count(size_t count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

ImportSession::ImportSession(DocumentTab& tab, ImportSetup setup, tvxplayback::MidiTake take)
    : tab_(&tab), setup_(std::move(setup)), take_(std::move(take)) {}

ImportSession::~ImportSession() {
    delete overlay_.data();
    delete panel_.data();
}

std::unique_ptr<ImportSession> ImportSession::Start(DocumentTab& tab, const ImportSetup& setup,
                                                    std::string* error) {
    if (tab.Document() == nullptr) {
        *error = "the score is no longer open";
        return nullptr;
    }
    tvxplayback::MidiTake take;
    if (!tvxplayback::ReadMidiFile(setup.take, &take, error)) {
        return nullptr;
    }
    std::unique_ptr<ImportSession> session(new ImportSession(tab, setup, std::move(take)));
    session->Align();
    if (session->findings_.matched.empty()) {
        *error = setup.take + ": no note of the take plays a note of the staves chosen";
        return nullptr;
    }
    session->BuildPanel();
    return session;
}

void ImportSession::Align() {
    const tvxhost::Document& document = *tab_->Document();
    const ScoreModel& model = tab_->Model();
    const std::vector<tvxhost::NoteRow>& rows = model.Rows();
    digest_ = document.Digest();
    import_ = tvxalign::ImportPerformance(document, rows, take_, setup_.options);
    findings_ = tvxalign::FindTakeFindings(import_, rows, take_);
    places_ = tvxalign::TakePlaces(document.GetNotation(), import_.score, import_.alignment);

    // Where a performed note sounds in the score: its onset's place on its pass, as long as it was
    // held in the score's time.
    const tvxalign::TimeMap& map = import_.alignment.map;
    const ScoreTimeline& timeline = model.Timeline();
    const auto barOf = [&](int32_t performed, int lane) -> std::optional<PerformedBar> {
        const tvxplayback::PerformedNote& note = take_.notes[size_t(performed)];
        const double onset = map.Quarters(note.onset);
        const std::optional<tvxalign::PassPlace> place = places_.PlaceAt(onset);
        if (!place) {
            return std::nullopt;
        }
        const int32_t length = int32_t(std::lround((map.Quarters(note.offset) - onset) * 1024));
        return PerformedBar{lane, note.key, timeline.MeasureStart(place->measure) + place->pos,
                            std::max<int32_t>(1, length), note.velocity};
    };
    ImportMarks marks;
    std::vector<std::pair<double, int>> matchedLanes; // onset, lane: where extra notes go
    for (const size_t n : findings_.matched) {
        const uint32_t row = uint32_t(import_.score.row[n]);
        int lane = 0;
        uint32_t note = 0;
        const int32_t performed = import_.alignment.performed[n];
        const tvxplayback::PerformedNote& played = take_.notes[size_t(performed)];
        QString& text = performed_[row];
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                (import_.passes.size() > 1 ? tr("pass %1: ").arg(import_.score.pass[n]) : QString()) +
                tr("played %1 to %2 s, %3, velocity %4")
                    .arg(played.onset, 0, 'f', 3)
                    .arg(played.offset, 0, 'f', 3)
                    .arg(KeyboardStrip::KeyName(played.key))
                    .arg(played.velocity);
        if (import_.score.pass[n] != setup_.options.pass || !model.NoteOfRow(row, &lane, &note)) {
            continue;
        }
        if (const std::optional<PerformedBar> bar = barOf(performed, lane)) {
            marks.matches.push_back({*bar, NoteRef{lane, note}});
            matchedLanes.push_back({played.onset, lane});
        }
    }
    for (const tvxalign::LeftOutNote& left : findings_.leftOut) {
        const uint32_t row = uint32_t(import_.score.row[left.note]);
        QString& text = performed_[row];
        const QString passText =
            import_.passes.size() > 1 ? tr("pass %1: ").arg(import_.score.pass[left.note]) : QString();
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + passText +
                (left.instead >= 0 ? tr("not played: %1 struck in its place, velocity %2")
                                         .arg(KeyboardStrip::KeyName(take_.notes[size_t(left.instead)].key))
                                         .arg(take_.notes[size_t(left.instead)].velocity)
                                   : tr("not played"));
        int lane = 0;
        uint32_t note = 0;
        if (import_.score.pass[left.note] != setup_.options.pass || !model.NoteOfRow(row, &lane, &note)) {
            continue;
        }
        ImportMarks::Missing missing{NoteRef{lane, note}, std::nullopt};
        if (left.instead >= 0) {
            missing.instead = barOf(left.instead, lane);
        }
        marks.missing.push_back(missing);
    }
    // An extra note goes to the lane of the matched note played nearest it in time; a key struck
    // in place of a note is drawn with that note.
    std::sort(matchedLanes.begin(), matchedLanes.end());
    std::vector<int32_t> instead;
    for (const tvxalign::LeftOutNote& left : findings_.leftOut) {
        instead.push_back(left.instead);
    }
    for (const int32_t p : findings_.extra) {
        if (std::find(instead.begin(), instead.end(), p) != instead.end()) {
            continue;
        }
        const double onset = take_.notes[size_t(p)].onset;
        const std::optional<tvxalign::PassPlace> place = places_.PlaceAt(map.Quarters(onset));
        if (!place || place->pass != setup_.options.pass || matchedLanes.empty()) {
            continue;
        }
        auto after =
            std::lower_bound(matchedLanes.begin(), matchedLanes.end(), std::pair<double, int>(onset, -1));
        if (after == matchedLanes.end() ||
            (after != matchedLanes.begin() && onset - (after - 1)->first < after->first - onset)) {
            --after;
        }
        if (const std::optional<PerformedBar> bar = barOf(p, after->second)) {
            marks.extra.push_back(*bar);
        }
    }
    overlay_ = new ImportOverlay(tab_->View(), std::move(marks));
}

void ImportSession::BuildPanel() {
    panel_ = new QWidget();
    panel_->setObjectName(QStringLiteral("importPanel"));
    panel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(panel_);
    layout->setContentsMargins(10, 4, 10, 4);
    summary_ = new QLabel(Summary(), panel_);
    summary_->setObjectName(QStringLiteral("importSummary"));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* legend = new QLabel(panel_);
    legend->setText(tr("<span style='color:#0e8f86'>&#9632;</span> played, joined to its note &nbsp; "
                       "<span style='color:#d62f2f'>&#9711;</span> not played &nbsp; "
                       "<span style='color:#f08a00'>&#9711;</span> pitch played wrong &nbsp; "
                       "<span style='color:#d62f2f'>&#10005;</span> extra"));
    apply_ = new QPushButton(tr("Apply"), panel_);
    apply_->setObjectName(QStringLiteral("importApply"));
    apply_->setDefault(true);
    cancel_ = new QPushButton(tr("Cancel"), panel_);
    cancel_->setObjectName(QStringLiteral("importCancel"));
    layout->addWidget(summary_, 1);
    layout->addWidget(legend);
    layout->addSpacing(12);
    layout->addWidget(cancel_);
    layout->addWidget(apply_);
    connect(apply_, &QPushButton::clicked, this, [this] {
        std::string error;
        const bool applied = Apply(&error);
        emit Finished(applied, applied ? QString() : QString::fromStdString(error));
    });
    connect(cancel_, &QPushButton::clicked, this,
            [this] { emit Finished(false, tr("Import cancelled: nothing was written")); });
}

QString ImportSession::Summary() const {
    const tvxhost::Document* document = tab_ != nullptr ? tab_->Document() : nullptr;
    QString text = QString::fromStdString(setup_.take.substr(setup_.take.find_last_of('/') + 1)) +
                   QStringLiteral(": ") + Count(take_.notes.size(), "note", "notes");
    if (document != nullptr && findings_.firstMeasure > 0) {
        QString passes;
        for (const int p : import_.passes) {
            passes += (passes.isEmpty() ? QString() : QStringLiteral(", ")) + QString::number(p);
        }
        text += tr("; measures %1-%2, %3 %4")
                    .arg(QString::fromStdString(tvxhostapp::MeasureName(*document, findings_.firstMeasure)),
                         QString::fromStdString(tvxhostapp::MeasureName(*document, findings_.lastMeasure)),
                         import_.passes.size() == 1 ? tr("pass") : tr("passes"), passes);
    }
    const size_t wrong = findings_.WrongPitches();
    text += QStringLiteral(" \u00b7 ") + tr("%1 matched").arg(findings_.matched.size()) +
            QStringLiteral(" \u00b7 ") + tr("%1 not played").arg(findings_.leftOut.size() - wrong) +
            QStringLiteral(" \u00b7 ") + Count(wrong, "pitch played wrong", "pitches played wrong") +
            QStringLiteral(" \u00b7 ") +
            Count(findings_.extra.size() - wrong, "other extra note", "other extra notes");
    if (import_.passes.size() > 1) {
        text += QStringLiteral(" \u00b7 ") + tr("showing pass %1").arg(setup_.options.pass);
    }
    return text;
}

QString ImportSession::PerformedText(uint32_t row) const {
    const auto found = performed_.find(row);
    return found != performed_.end() ? found->second : QString();
}

bool ImportSession::Apply(std::string* error) {
    tvxhost::Document* document = tab_ != nullptr ? tab_->Document() : nullptr;
    if (document == nullptr) {
        *error = "the score is no longer open";
        return false;
    }
    if (document->Digest() != digest_ || document->EditOpen()) {
        *error = "the score changed since the take was aligned: nothing was written; import the take again";
        return false;
    }
    bool directions = false;
    const int changed =
        tvxalign::ApplyPerformance(*document, tab_->Model().Rows(), import_, error, &directions);
    if (changed < 0) {
        return false;
    }
    if (changed == 0 && !directions) {
        *error = "nothing to write: every matched note holds the take's values already";
        return false;
    }
    tab_->Sync(); // drawn as a run is, its changed notes with ghosts
    return true;
}

} // namespace workbench
