/*
 * Splits each sounding note into an on and an off, sorts them by tick, then drops the offs that
 * would silence a key another note still holds.
 */
#include "playback/noteevents.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace tvxplayback {

std::vector<NoteEvent> NoteEvents(const Performance& performance, KeySharing sharing) {
    std::vector<NoteEvent> raw;
    raw.reserve(performance.notes.size() * 2);
    for (const SoundingNote& note : performance.notes) {
        raw.push_back(NoteEvent{note.onset, note.track, note.key, note.velocity});
        raw.push_back(NoteEvent{note.release, note.track, note.key, 0});
    }
    // False sorts before true, so at one tick the offs (velocity 0) lead.
    std::stable_sort(raw.begin(), raw.end(), [](const NoteEvent& a, const NoteEvent& b) {
        return std::tuple(a.tick, a.velocity != 0) < std::tuple(b.tick, b.velocity != 0);
    });
    // How many sounds hold each key of each channel; only the last release lets it go.
    std::unordered_map<uint32_t, int> holding;
    const auto keyOf = [&](const NoteEvent& e) {
        const uint32_t channel =
            sharing == KeySharing::kPerTrack ? e.track : performance.tracks[e.track].channel;
        return channel << 8 | e.key;
    };
    std::vector<NoteEvent> events;
    events.reserve(raw.size());
    for (const NoteEvent& e : raw) {
        // Starts at 0 for a new key. With notes at 0..100 and 50..150 the count goes 1, 2, 1, 0:
        // the off at 100 is dropped and the one at 150 is kept.
        int& held = holding[keyOf(e)];
        if (e.velocity != 0) {
            ++held;
            events.push_back(e);
        } else if (held > 0 && --held == 0) {
            events.push_back(e);
        }
    }
    return events;
}

} // namespace tvxplayback
