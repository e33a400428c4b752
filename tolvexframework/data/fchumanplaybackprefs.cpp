/*
 * Points the ID at item 1, increment 0 before each load, ignoring the item asked for.
 */
#include "tolvexframework/data/fchumanplaybackprefs.h"

bool FCHumanPlaybackPrefs::Load(short /*item*/) {
    _SetIDAs(FXOtherID{1, 0, {0, 0}});
    return LoadDataBlock();
}
