// The tool's three options, process-wide: zero at load, defaults from TolvexExtensionInit, then
// the option file (dialog construction) and the dialog's controls (dialog close).
#pragma once

struct QXMirrexUserSettings {
    bool useVelocity;
    int velocityPercent; ///< 0 to 100
    bool useStartTime;
    int startTimePercent; ///< 0 to 100
    bool useEndTime;
    int endTimePercent; ///< 0 to 100
};

extern QXMirrexUserSettings GlobalUserSettings;

/// All three options on at 100 percent.
void SetDefaultUserSettings();
