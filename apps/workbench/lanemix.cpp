/*
 * Holds the mute and solo flags by lane index and leaves the question of what is heard to the
 * player's rule.
 */
#include "apps/workbench/lanemix.h"

#include "playback/player.h"

namespace workbench {

void LaneMix::Resize(size_t lanes) {
    // Both lists keep one length, so a lane within one is within the other.
    muted_.resize(lanes, false);
    soloed_.resize(lanes, false);
}

void LaneMix::SetMuted(size_t lane, bool muted) {
    if (lane < muted_.size()) {
        muted_[lane] = muted;
    }
}

void LaneMix::SetSoloed(size_t lane, bool soloed) {
    if (lane < soloed_.size()) {
        soloed_[lane] = soloed;
    }
}

bool LaneMix::Audible(size_t lane) const {
    return tvxplayback::TrackAudible(muted_, soloed_, lane);
}

} // namespace workbench
