// How a document keeps the directions programs add for playback (Document::SetAddedDirections):
// all of them in one record of the host's own tag, so that an edit journals them as it journals
// any record and undo takes them back with the notes. Plug-ins never ask for the tag.
#pragma once

#include "host/internal/recordblock.h"
#include "host/notation.h"
#include "kit/fxrecords.h"

#include <optional>
#include <vector>

namespace tvxhost {

/// The tag of the one record (item 1) that holds a document's added directions.
constexpr fxtag kAddedDirectionsTag = MakeFxTag('h', 'A', 'D', 'r');

/// The record's bytes for these directions; nullopt (no record) for none.
std::optional<RecordBlock> EncodeAddedDirections(const std::vector<AddedDirection>& directions);

/// The directions a record holds; none for no record.
std::vector<AddedDirection> DecodeAddedDirections(const RecordBlock* record);

} // namespace tvxhost
