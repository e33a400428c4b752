#include "host/internal/addeddirections.h"

#include <cstring>

namespace tvxhost {

namespace {

// One direction as stored: fixed fields, host byte order (records never leave the process).
struct StoredDirection {
    double quartersPerMinute;
    int32_t measure;
    int32_t pos;
    int16_t staff;
    uint8_t kind;
    uint8_t unused;
};
static_assert(sizeof(StoredDirection) == 24);

} // namespace

std::optional<RecordBlock> EncodeAddedDirections(const std::vector<AddedDirection>& directions) {
    if (directions.empty()) {
        return std::nullopt;
    }
    std::vector<StoredDirection> stored;
    stored.reserve(directions.size());
    for (const AddedDirection& d : directions) {
        stored.push_back({d.quartersPerMinute, d.measure, d.pos, d.staff, uint8_t(d.kind), 0});
    }
    return RecordBlock(stored.data(), stored.size() * sizeof(StoredDirection));
}

std::vector<AddedDirection> DecodeAddedDirections(const RecordBlock* record) {
    std::vector<AddedDirection> directions;
    if (record == nullptr) {
        return directions;
    }
    const size_t count = record->Size() / sizeof(StoredDirection);
    directions.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        StoredDirection s;
        std::memcpy(&s, record->Data() + i * sizeof(StoredDirection), sizeof s);
        directions.push_back({AddedDirection::Kind(s.kind), s.measure, s.pos, s.staff, s.quartersPerMinute});
    }
    return directions;
}

} // namespace tvxhost
