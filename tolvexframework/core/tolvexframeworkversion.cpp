#include "tolvexframework/core/tolvexframeworkversion.h"

// Shared by the whole program; a later set call simply overwrites the earlier value.
unsigned long RunningTolvexVersion = 0x12000000;

void SetTolvexFrameworkVersion(unsigned long version) {
    RunningTolvexVersion = version;
}

unsigned long GetTolvexFrameworkVersion() {
    return RunningTolvexVersion;
}
