/*
 * Writes label text through SetText, formatting an integer into an FCString first.
 */
#include "tolvexframework/ui/fcctrlstatic.h"

#include "tolvexframework/core/fcstring.h"

void FCCtrlStatic::Clear() {
    FCString empty;
    SetText(&empty);
}

void FCCtrlStatic::SetInteger(int value) {
    FCString text;
    text.SetInteger(value);
    SetText(&text);
}
