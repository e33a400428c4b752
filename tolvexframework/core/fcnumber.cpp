/*
 * Reads the boxed integers by index or linear scan, passing over null slots.
 */
#include "tolvexframework/core/fcnumber.h"

int FCNumbers::GetNumberAt(int index) const {
    FCNumber* number = GetItemAt(index);
    // A stored 0 and a missing element give the same answer.
    return number ? number->GetNumber() : 0;
}

bool FCNumbers::ContainsNumber(int value) const {
    for (int i = 0; i < GetCount(); ++i) {
        FCNumber* number = GetItemAt(i);
        if (number && number->GetNumber() == value) {
            return true;
        }
    }
    return false;
}
