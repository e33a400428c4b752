// The most a score may bring into memory. Every real score is far below these (the largest we
// know is a 10.9 MB file that compresses some 60 times); a file past them is refused, with the
// limit named, before the memory is spent: a plain score or an archive by the size of its file,
// an archive member by the sizes its archive's directory gives, before it is unpacked.
#pragma once

#include "host/musicxml/musicxmlfile.h"

#include <cstdint>

namespace tvxhost::musicxml {

struct ScoreLimits {
    /// A plain score file, an .mxl archive file, and a member of an archive once unpacked.
    static constexpr uint64_t kMaxBytes = kMaxScoreBytes;
    /// How many times its packed size a member may unpack to (real scores: up to 60, a score of
    /// one measure repeated some 300; a zip bomb's zeros 1,000) ...
    static constexpr uint64_t kMaxRatio = 500;
    /// ... once it unpacks to more than this: a small member cannot cost much, whatever its ratio.
    static constexpr uint64_t kRatioFloor = uint64_t(1) << 20;
};

} // namespace tvxhost::musicxml
