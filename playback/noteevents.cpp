#include "playback/noteevents.h"

#include <algorithm>
#include <tuple>

namespace tvxplayback {

std::vector<NoteEvent> NoteEvents(const Performance& performance, KeySharing sharing) {
    struct Sound {
        uint32_t key; // channel << 8 | key: the sounds that share a key
        const SoundingNote* note;
        int64_t release;
        uint8_t velocity;
    };
    std::vector<Sound> sounds;
    sounds.reserve(performance.notes.size());
    for (const SoundingNote& note : performance.notes) {
        const uint32_t channel =
            sharing == KeySharing::kPerTrack ? note.track : performance.tracks[note.track].channel;
        sounds.push_back(Sound{channel << 8 | note.key, &note, note.release, note.velocity});
    }
    std::stable_sort(sounds.begin(), sounds.end(), [](const Sound& a, const Sound& b) {
        return std::tie(a.key, a.note->onset) < std::tie(b.key, b.note->onset);
    });

    std::vector<NoteEvent> events;
    events.reserve(sounds.size() * 2);
    for (size_t i = 0; i < sounds.size();) {
        Sound sound = sounds[i];
        size_t next = i + 1;
        for (; next < sounds.size() && sounds[next].key == sound.key &&
               sounds[next].note->onset == sound.note->onset;
             ++next) {
            sound.release = std::max(sound.release, sounds[next].release);
            sound.velocity = std::max(sound.velocity, sounds[next].velocity);
        }
        if (next < sounds.size() && sounds[next].key == sound.key) {
            sound.release = std::min(sound.release, sounds[next].note->onset);
        }
        const SoundingNote& note = *sound.note;
        events.push_back(NoteEvent{note.onset, note.track, note.key, sound.velocity});
        events.push_back(NoteEvent{sound.release, note.track, note.key, 0});
        i = next;
    }
    std::sort(events.begin(), events.end(), [](const NoteEvent& a, const NoteEvent& b) {
        return std::tuple(a.tick, a.velocity != 0, a.track, a.key) <
               std::tuple(b.tick, b.velocity != 0, b.track, b.key);
    });
    return events;
}

} // namespace tvxplayback
