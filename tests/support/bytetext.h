// A framework string whose units are the bytes given, one each, zero bytes and bytes above 0x7F
// included: what the option file's byte-exact rules are tested with.
#pragma once

#include "tolvexframework/core/fcstring.h"

#include <string>

namespace tvxtest {

inline FCString Text(const std::string& bytes) {
    FCString text;
    for (unsigned char c : bytes) {
        text.AppendCharacter(c);
    }
    return text;
}

} // namespace tvxtest
