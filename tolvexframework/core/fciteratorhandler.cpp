/*
 * Neutral defaults let a handler override just what its walk calls; left as they are, a walk runs
 * to the end and a search finds nothing.
 */
#include "tolvexframework/core/fciteratorhandler.h"

bool FCIteratorHandler::Iterate(__FCBase*) {
    return true;
}
bool FCIteratorHandler::SecondPassIterate(__FCBase*) {
    return false;
}
bool FCIteratorHandler::IterateIndex(__FCBase*, int) {
    return true;
}
bool FCIteratorHandler::Match(__FCBase*) {
    return false;
}
// Sort exchanges two elements only on a result above 0.
int FCIteratorHandler::Compare(__FCBase*, __FCBase*) {
    return 0;
}
bool FCIteratorHandler::PreProcess() {
    return true;
}
bool FCIteratorHandler::PreProcessIfExist() {
    return true;
}
void FCIteratorHandler::PostProcess() {}
void FCIteratorHandler::PostProcessIfExist() {}
