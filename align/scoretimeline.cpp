#include "align/scoretimeline.h"

#include "playback/performance.h"
#include "playback/tiechains.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace tvxalign {

using tvxhost::NoteRow;

namespace {

// A score whose marks would loop is cut off after this many plays of each measure.
constexpr int kMostPlays = 4;

bool Lists(const std::vector<int>& passes, int pass) {
    return std::find(passes.begin(), passes.end(), pass) != passes.end();
}

} // namespace

std::vector<MeasureFlow> MeasureFlows(const std::vector<tvxhost::MeasureRow>& measures) {
    using tvxhost::Jump;
    using Stop = tvxhost::MeasureForm::EndingStop;
    std::vector<MeasureFlow> flow(measures.size());
    std::vector<int> ending; // the passes of the ending that runs through the measure
    for (size_t m = 0; m < measures.size(); ++m) {
        const tvxhost::MeasureForm& form = measures[m].form;
        MeasureFlow& f = flow[m];
        f.forwardRepeat = form.repeatForward;
        f.backwardRepeat = form.repeatBackward ? (form.repeatTimes > 0 ? form.repeatTimes : 2) : 0;
        if (form.endingStarts) {
            ending.assign(form.endingNumbers.begin(), form.endingNumbers.end());
            if (ending.empty()) {
                ending.push_back(1); // an ending whose number names no pass: the first time
            }
        } else if (form.endingStop != Stop::None && ending.empty()) {
            ending.assign(form.endingNumbers.begin(), form.endingNumbers.end());
        }
        f.ending = ending;
        if (form.endingStop != Stop::None) {
            ending.clear();
        }
        for (const Jump& jump : form.jumps) {
            switch (jump.kind) {
            case Jump::Kind::DaCapo:
                f.daCapo = true;
                break;
            case Jump::Kind::DalSegno:
                f.dalSegno = true;
                break;
            case Jump::Kind::Segno:
                f.segno = true;
                break;
            case Jump::Kind::Coda:
                f.coda = true;
                break;
            case Jump::Kind::ToCoda:
                f.toCoda = true;
                break;
            case Jump::Kind::Fine:
                f.fine = true;
                break;
            case Jump::Kind::ForwardRepeat:
                f.forwardRepeat = true;
                break;
            }
        }
    }
    return flow;
}

std::vector<PlayedMeasure> UnfoldMeasures(const std::vector<MeasureFlow>& flow, int count) {
    static const MeasureFlow kPlain;
    const auto marks = [&](int m) -> const MeasureFlow& {
        return m >= 1 && size_t(m) <= flow.size() ? flow[size_t(m - 1)] : kPlain;
    };
    std::vector<PlayedMeasure> played;
    std::vector<int> plays(size_t(std::max(count, 0)) + 1, 0);
    int m = 1;
    int repeatStart = 1;
    int sectionPass = 1;
    bool jumped = false;
    bool inEnding = false;
    bool goingBack = false; // arriving at repeatStart from a backward repeat
    while (m >= 1 && m <= count && played.size() < size_t(kMostPlays) * size_t(count)) {
        const MeasureFlow& f = marks(m);
        if (f.forwardRepeat && !goingBack && !jumped) {
            repeatStart = m;
            sectionPass = 1;
        }
        goingBack = false;
        if (!f.ending.empty()) {
            // After a jump the repeats are not taken again: an ending that leads back (its last
            // measure holds a backward repeat) is passed.
            bool leadsBack = false;
            for (int e = m; e <= count && marks(e).ending == f.ending; ++e) {
                leadsBack = marks(e).backwardRepeat > 0;
            }
            const bool playedNow = jumped ? !leadsBack : Lists(f.ending, sectionPass);
            if (!playedNow) {
                ++m;
                continue;
            }
            inEnding = true;
        } else if (inEnding) {
            // Past the last ending a new section begins.
            inEnding = false;
            if (!jumped) {
                repeatStart = m;
                sectionPass = 1;
            }
        }
        played.push_back({m, ++plays[size_t(m)]});
        if (jumped && f.fine) {
            break;
        }
        if (jumped && f.toCoda) {
            int coda = m + 1;
            while (coda <= count && !marks(coda).coda) {
                ++coda;
            }
            m = coda <= count ? coda : m + 1;
            continue;
        }
        if (f.backwardRepeat > 0 && !jumped) {
            if (sectionPass < f.backwardRepeat) {
                ++sectionPass;
                m = repeatStart;
                goingBack = true;
                inEnding = false;
                continue;
            }
            sectionPass = 1;
            repeatStart = m + 1;
            inEnding = false;
        }
        if ((f.daCapo || f.dalSegno) && !jumped) {
            jumped = true;
            int to = 1;
            if (f.dalSegno) {
                for (int s = 1; s <= count; ++s) {
                    if (marks(s).segno) {
                        to = s;
                        break;
                    }
                }
            }
            m = to;
            continue;
        }
        ++m;
    }
    return played;
}

ScoreTimeline BuildScoreTimeline(const tvxhost::Document& document, const std::vector<NoteRow>& rows,
                                 const std::vector<MeasureFlow>& flow, const ScoreChoice& choice) {
    ScoreTimeline result;
    const tvxhost::Notation& notation = document.GetNotation();
    const int count = document.MeasureCount();
    const int first = std::max(1, choice.firstMeasure);
    const int last = choice.lastMeasure > 0 ? std::min(choice.lastMeasure, count) : count;
    const auto taken = [&](const NoteRow& row) {
        return row.measure >= first && row.measure <= last &&
               (choice.staffSlots.empty() || std::find(choice.staffSlots.begin(), choice.staffSlots.end(),
                                                       row.slot) != choice.staffSlots.end());
    };

    // The written-out order and its segments, of the chosen measures.
    const std::vector<PlayedMeasure> order = UnfoldMeasures(flow, count);
    std::vector<std::vector<size_t>> occurrences(size_t(count) + 1); // per measure: its segment's index
    std::vector<std::vector<double>> occurrenceStart(size_t(count) + 1);
    double at = 0;
    bool open = false;
    for (size_t k = 0; k < order.size(); ++k) {
        const PlayedMeasure& p = order[k];
        const double length = notation.Length(p.measure) / 1024.0;
        const bool chosen = p.measure >= first && p.measure <= last;
        if (chosen) {
            const auto ending = [&](int m) -> std::vector<int> {
                return m >= 1 && size_t(m) <= flow.size() ? flow[size_t(m - 1)].ending : std::vector<int>{};
            };
            const bool joins = open && k > 0 && order[k - 1].measure + 1 == p.measure &&
                               order[k - 1].pass == p.pass &&
                               ending(order[k - 1].measure) == ending(p.measure);
            if (!joins) {
                result.timeline.segments.push_back({at, at});
                result.segmentMeasures.emplace_back();
                result.segmentMeasureStarts.emplace_back();
            }
            result.timeline.segments.back().end = at + length;
            result.segmentMeasures.back().push_back(p);
            result.segmentMeasureStarts.back().push_back(at);
            occurrences[size_t(p.measure)].push_back(result.timeline.segments.size() - 1);
            occurrenceStart[size_t(p.measure)].push_back(at);
        }
        open = chosen;
        at += length;
    }

    // Where each measure starts in score order, for the tie rule.
    std::vector<int64_t> measureTick(size_t(count) + 2, 0);
    for (int m = 1; m <= count; ++m) {
        measureTick[size_t(m + 1)] = measureTick[size_t(m)] + notation.Length(m);
    }
    std::vector<int> keys(rows.size(), -1);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].measure >= 1 && rows[i].measure <= count) {
            keys[i] = tvxplayback::SoundingKey(rows[i], notation.Sound(rows[i].staff));
        }
    }
    // Tie chains by playback's rule, per staff in score order.
    std::vector<tvxplayback::TieNote> tied(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const NoteRow& row = rows[i];
        const int64_t start = keys[i] >= 0 ? measureTick[size_t(row.measure)] + row.pos : 0;
        tied[i] = {uint32_t(row.slot), keys[i],      row.layer,   start,
                   start + row.actual, row.tieStart, row.tieStop, row.grace || keys[i] < 0};
    }
    const std::vector<size_t> chainFirst = tvxplayback::TieChainHeads(tied);
    // A chain's last note: the one that ends last (its end offset is the chain's).
    std::vector<size_t> chainLast(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        chainLast[i] = i;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        size_t& last = chainLast[chainFirst[i]];
        if (tied[i].end > tied[last].end) {
            last = i;
        }
    }

    // Grace runs: the grace notes of a layer at one position, counted back from their main note.
    std::map<std::tuple<int16_t, int32_t, int16_t, int32_t>, int> graceRun;
    for (const NoteRow& row : rows) {
        if (row.grace) {
            int& length = graceRun[{row.slot, row.measure, row.layer, row.pos}];
            length = std::max(length, row.graceIndex + 1);
        }
    }

    for (size_t i = 0; i < rows.size(); ++i) {
        const NoteRow& row = rows[i];
        if (keys[i] < 0 || chainFirst[i] != i || !taken(row)) {
            continue;
        }
        int16_t rank = 0;
        if (row.grace) {
            rank =
                int16_t(std::max(1, graceRun[{row.slot, row.measure, row.layer, row.pos}] - row.graceIndex));
        }
        const auto& segments = occurrences[size_t(row.measure)];
        for (size_t k = 0; k < segments.size(); ++k) {
            result.timeline.notes.push_back({occurrenceStart[size_t(row.measure)][k] + row.pos / 1024.0,
                                             uint8_t(keys[i]), rank, int32_t(segments[k]), row.hidden});
            result.row.push_back(i);
            result.pass.push_back(int(k) + 1); // how often its measure has been played
            result.chainLast.push_back(chainLast[i]);
            result.chainLength.push_back(tied[chainLast[i]].end - tied[i].start);
        }
    }
    return result;
}

} // namespace tvxalign
