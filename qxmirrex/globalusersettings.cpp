/*
 * Holds the options in one global struct, which the defaults replace whole.
 */
#include "qxmirrex/globalusersettings.h"

QXMirrexUserSettings GlobalUserSettings = {};

void SetDefaultUserSettings() {
    GlobalUserSettings = {true, 100, true, 100, true, 100};
}
