/*
 * Turns a document into one JSON text by reading it through its public queries and leaving it
 * unchanged. The staff order drives everything: it is read once, gives the staves array, and then
 * sets the order in which frames are walked by measure and layer. Each note of an entry becomes
 * one flat object that repeats its entry's values, joined with the playback values looked up by
 * entry number and note ID.
 */
#include "host/documentdump.h"

#include "host/displayname.h"
#include "host/documentstate.h"
#include "host/recordid.h"
#include "host/textcodec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

namespace tvxhost {

namespace {

// Follows the staff record to its text block and renders the tags away. The number added is the
// staff's own, not its slot: "Violin" with auto numbering on staff 3 gives "Violin 3". An empty
// name stays empty and gets no number.
std::string StaffName(const Document& document, int16_t staff) {
    const RecordBlock* block = document.State().FindRecord(FX_TAG_STAFF, OtherID(uint16_t(staff), 0));
    if (block == nullptr)
        return std::string();
    // Zeroed first, so a stored block shorter than this layout leaves the remaining fields at 0; a
    // longer one is cut.
    FXStaffRecord136 record{};
    std::memcpy(&record, block->Data(), std::min<size_t>(block->Size(), sizeof record));
    std::optional<std::string> raw = document.TextBlockText(record.fullNameID);
    if (!raw)
        return std::string();
    std::string name = Utf16ToUtf8(RenderDisplayName(Utf8ToUtf16(*raw)));
    if (!name.empty() && record.autoNumbering != 0) {
        // Appended in two steps: g++ 12 warns (-Wrestrict) on the inlined literal + temporary.
        name += ' ';
        name += std::to_string(staff);
    }
    return name;
}

} // namespace

std::string DumpDocumentJson(const Document& document) {
    nlohmann::ordered_json staves = nlohmann::ordered_json::array();
    nlohmann::ordered_json notes = nlohmann::ordered_json::array();
    const std::vector<int16_t> order = document.StaffOrder();
    for (size_t slot = 0; slot < order.size(); ++slot) {
        const int16_t staff = order[slot];
        staves.push_back({{"slot", slot + 1}, {"staff", staff}, {"name", StaffName(document, staff)}});
    }
    // Goes by slot, so a staff named in two slots has its notes listed twice, and a staff outside
    // the order is left out.
    for (const int16_t staff : order) {
        for (int measure = 1; measure <= document.MeasureCount(); ++measure) {
            for (int layer = 0; layer < DocumentState::kLayers; ++layer) {
                std::span<const EXENTRY> entries = document.FrameEntries(staff, measure, layer);
                // Starts again at 0 in each frame. Two grace entries and a normal one give the
                // indexes 0, 1 and -1; a rest that is not a grace entry also ends the run, though
                // it prints nothing.
                int graceRun = 0; // grace entries directly before the current one
                for (const EXENTRY& entry : entries) {
                    const bool grace = (entry.ef & FX_EF_GRACE) != 0;
                    const int graceIndex = grace ? graceRun : -1;
                    graceRun = grace ? graceRun + 1 : 0;
                    // Copies: the record is packed, its fields are not aligned for references.
                    const int32_t entnum = entry.entnum, pos = entry.measPos, actual = entry.actualDur;
                    const int16_t duration = entry.duration;
                    // Bounds the loop whatever count the record holds; a count of 0 adds no
                    // object.
                    const int count = std::clamp<int>(entry.numNotes, 0, FX_MAX_ENTRY_NOTES);
                    for (int i = 0; i < count; ++i) {
                        const int16_t noteID = entry.notes[i].noteID;
                        const std::optional<PerfValues> perf = document.Performance(entnum, noteID);
                        // The "record" field tells a missing performance record from one whose
                        // values are all 0, since both print zeros below.
                        notes.push_back({{"staff", staff},
                                         {"measure", measure},
                                         {"layer", layer},
                                         {"entry", entnum},
                                         {"pos", pos},
                                         {"duration", duration},
                                         {"actual", actual},
                                         {"grace", grace},
                                         {"graceIndex", graceIndex},
                                         {"note", i},
                                         {"noteId", noteID},
                                         {"record", perf.has_value()},
                                         {"velocity", perf ? int(perf->velocity) : 0},
                                         {"start", perf ? int(perf->startTime) : 0},
                                         {"end", perf ? int(perf->endTime) : 0}});
                    }
                }
            }
        }
    }
    nlohmann::ordered_json root;
    root["staves"] = std::move(staves);
    root["notes"] = std::move(notes);
    // Names come from files: a byte that is not UTF-8 is shown as U+FFFD rather than refused.
    return root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace tvxhost
