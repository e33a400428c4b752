#include "tests/align/pianotake.h"

#include "playback/performance.h"

#include <algorithm>
#include <sstream>
#include <tuple>

namespace tvxtest {

namespace {

// The note type of a duration (a grace note's: an eighth).
const char* TypeOf(int duration, int divisions) {
    static const char* kTypes[] = {"whole", "half", "quarter", "eighth", "16th", "32nd", "64th"};
    int type = 2;
    for (int length = divisions; duration > 0 && length > duration && type < 6; length /= 2) {
        ++type;
    }
    for (int length = divisions; duration > 0 && length < duration && type > 0; length *= 2) {
        --type;
    }
    return duration == 0 ? "eighth" : kTypes[type];
}

void Pitch(std::ostream& out, int key) {
    static const char* kSteps[] = {"C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B"};
    static const int kAlter[] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    out << "<pitch><step>" << kSteps[key % 12] << "</step>";
    if (kAlter[key % 12] != 0) {
        out << "<alter>1</alter>";
    }
    out << "<octave>" << key / 12 - 1 << "</octave></pitch>";
}

std::vector<std::vector<XmlNote>> Measures() {
    // The right hand: a run of eighths per measure, each measure from another degree.
    static const int kRun[] = {0, 2, 4, 5, 7, 5, 4, 2};
    static const int kDegree[] = {72, 74, 76, 77, 79, 77, 76, 74};
    static const int kRoot[] = {48, 53, 55, 48, 45, 50, 55, 48};
    std::vector<std::vector<XmlNote>> measures;
    for (int m = 0; m < 8; ++m) {
        std::vector<XmlNote> notes;
        if (m == 4) {
            notes.push_back({kDegree[m] + 2, 0, 1}); // a grace note before the first beat
        }
        for (int e = 0; e < 8; ++e) {
            const int key = kDegree[m] + kRun[e] - 7;
            if (m == 2 && e == 6) {
                notes.push_back({key, 2, 1, false, true, false}); // tied into the next measure
                break;
            }
            if (m == 3 && e < 2) {
                if (e == 0) {
                    notes.push_back({kDegree[2] + kRun[6] - 7, 2, 1, false, false, true});
                }
                continue;
            }
            notes.push_back({key, 1, 1});
        }
        for (int beat = 0; beat < 4; ++beat) {
            notes.push_back({kRoot[m] + (beat % 2 == 0 ? 0 : 4), 2, 2});
            notes.push_back({kRoot[m] + 7, 2, 2, true});
        }
        measures.push_back(notes);
    }
    return measures;
}

} // namespace

std::string ScoreXml(const std::vector<std::vector<XmlNote>>& measures, int divisions) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>Piano</part-name>"
           "</score-part></part-list><part id=\"P1\">\n";
    int id = 0;
    for (size_t m = 0; m < measures.size(); ++m) {
        out << "<measure number=\"" << m + 1 << "\">";
        if (m == 0) {
            out << "<attributes><divisions>" << divisions
                << "</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                   "<staves>2</staves></attributes>"
                   "<direction "
                   "placement=\"below\"><direction-type><dynamics><mp/></dynamics></direction-type>"
                   "<sound tempo=\"120\" dynamics=\"75\"/></direction>";
        }
        bool left = false;
        for (const XmlNote& n : measures[m]) {
            if (n.back || (n.staff == 2 && !left)) {
                out << "<backup><duration>" << 4 * divisions << "</duration></backup>";
                left = left || n.staff == 2;
            }
            out << "<note id=\"n" << ++id << "\"" << (n.hidden ? " print-object=\"no\"" : "") << ">";
            if (n.duration == 0) {
                out << "<grace slash=\"yes\"/>";
            }
            if (n.chord) {
                out << "<chord/>";
            }
            if (n.key < 0) {
                out << "<rest/>";
            } else {
                Pitch(out, n.key);
            }
            if (n.duration > 0) {
                out << "<duration>" << n.duration << "</duration>";
            }
            if (n.tieStop) {
                out << "<tie type=\"stop\"/>";
            }
            if (n.tieStart) {
                out << "<tie type=\"start\"/>";
            }
            out << "<voice>"
                << (n.voice != 0   ? n.voice
                    : n.staff == 1 ? 1
                                   : 5)
                << "</voice><type>" << TypeOf(n.duration, divisions) << "</type><staff>" << n.staff
                << "</staff></note>";
        }
        out << "</measure>\n";
    }
    out << "</part></score-partwise>\n";
    return out.str();
}

std::string PianoScoreXml() {
    return ScoreXml(Measures());
}

std::vector<TakeNote> PlayedTake(const tvxhost::Document& document, double from) {
    const tvxplayback::Performance performance = tvxplayback::BuildPerformance(document);
    std::vector<TakeNote> take;
    const double lead = performance.tempo.Seconds(-performance.LeadIn());
    for (const tvxplayback::SoundingNote& s : performance.notes) {
        TakeNote t;
        t.note.onset = performance.tempo.Seconds(s.onset) - lead + from;
        t.note.offset = performance.tempo.Seconds(s.release) - lead + from;
        t.note.key = s.key;
        t.note.velocity = s.velocity;
        t.note.channel = 0;
        t.note.track = uint16_t(1 + s.track);
        t.entry = s.entry;
        t.noteId = s.noteId;
        take.push_back(t);
    }
    SortTake(take);
    return take;
}

void SortTake(std::vector<TakeNote>& take) {
    std::stable_sort(take.begin(), take.end(), [](const TakeNote& a, const TakeNote& b) {
        return std::tie(a.note.onset, a.note.key, a.note.offset, a.note.channel, a.note.track) <
               std::tie(b.note.onset, b.note.key, b.note.offset, b.note.channel, b.note.track);
    });
}

tvxplayback::MidiTake TakeOf(const std::vector<TakeNote>& take) {
    tvxplayback::MidiTake midi;
    midi.format = 1;
    midi.trackCount = 3;
    for (const TakeNote& t : take) {
        midi.notes.push_back(t.note);
        midi.seconds = std::max(midi.seconds, t.note.offset);
    }
    return midi;
}

void PianoScoreTest::SetUp() {
    HostTest::SetUp();
    Load(PianoScoreXml());
}

void PianoScoreTest::Load(const std::string& xml) {
    loaded_ = tvxhost::LoadMusicXmlBytes(xml, "piano.musicxml");
    ASSERT_NE(loaded_.document, nullptr) << loaded_.error;
    rows_ = tvxhost::NoteRows(*loaded_.document);
}

std::vector<tvxalign::MeasureFlow> RepeatedMeasures(int first, int last) {
    std::vector<tvxalign::MeasureFlow> flow(size_t(std::max(first, last)));
    flow[size_t(first - 1)].forwardRepeat = true;
    flow[size_t(last - 1)].backwardRepeat = 2;
    return flow;
}

} // namespace tvxtest
