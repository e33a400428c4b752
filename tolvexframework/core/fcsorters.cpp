/*
 * Orders pairs of collection elements: strings go through FCString's in-place byte comparison,
 * while parts and tempo elements are compared by a key that a reader function fetches once both
 * pointers are known to be non-null.
 */
#include "tolvexframework/core/fcsorters.h"

#include "tolvexframework/core/fcstring.h"

namespace {
template <typename T> int Sign(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

int __FCAlphaSorter::Compare(__FCBase* a, __FCBase* b) {
    if (!a || !b) {
        return a ? 1 : (b ? -1 : 0);
    }
    return static_cast<FCString*>(a)->_CompareCStringForms(static_cast<FCString*>(b), false);
}

int __FCPartSorterByID::Compare(__FCBase* a, __FCBase* b) {
    if (!_reader || !a || !b) {
        return 0;
    }
    return Sign(_reader(a), _reader(b));
}

int __FCTempoElementSorter::Compare(__FCBase* a, __FCBase* b) {
    if (!_reader || !a || !b) {
        return 0;
    }
    return Sign(_reader(a), _reader(b));
}
