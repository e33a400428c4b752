// What the user chose to hear of a score: mute and solo per lane, kept with its tab while the
// view's model is rebuilt (after a run, an undo) and handed to the player track by track. Whether
// a lane is heard follows the player's own rule (tvxplayback::TrackAudible).
//
// A value type. Lanes outside it are neither muted nor soloed; setting them does nothing.
#pragma once

#include <cstddef>
#include <vector>

namespace workbench {

class LaneMix {
public:
    /// Lanes added are neither muted nor soloed; lanes dropped forget theirs.
    void Resize(size_t lanes);
    size_t Size() const { return muted_.size(); }

    void SetMuted(size_t lane, bool muted);
    void SetSoloed(size_t lane, bool soloed);
    bool Muted(size_t lane) const { return lane < muted_.size() && muted_[lane]; }
    bool Soloed(size_t lane) const { return lane < soloed_.size() && soloed_[lane]; }
    /// Whether the lane is heard: not muted, and either no lane is soloed or it is.
    bool Audible(size_t lane) const;

private:
    std::vector<bool> muted_, soloed_;
};

} // namespace workbench
