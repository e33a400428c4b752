#include "tolvexframework/core/fcbase.h"

#include <cstring>

bool __FCBase::IsIdentical(__FCBase* other) {
    if (!other) {
        return false;
    }
    // Same class means the same name text; compare the text, not the pointers, so that names from
    // different translation units still match.
    return std::strcmp(ClassName(), other->ClassName()) == 0;
}

void __FCBase::Set16BitFlag(unsigned short* flags, unsigned short mask, bool state) {
    if (!flags) {
        return;
    }
    if (state) {
        *flags = static_cast<unsigned short>(*flags | mask);
    } else {
        *flags = static_cast<unsigned short>(*flags & ~mask);
    }
}

void __FCBase::Set32BitFlag(unsigned long* flags, unsigned long mask, bool state) {
    if (!flags) {
        return;
    }
    if (state) {
        *flags |= mask;
    } else {
        *flags &= ~mask;
    }
}
