// The framework version: the host version the plug-in runs in, recorded once by the version entry
// function. Readers compare it as an unsigned number against 0x10000000, 0x11000000, 0x12000000.
#pragma once

/// 0x12000000 until SetTolvexFrameworkVersion is called.
extern unsigned long RunningTolvexVersion;

/// Records the host's version. Called by the plug-in's version entry function before anything else.
void SetTolvexFrameworkVersion(unsigned long version);

/// The recorded host version.
unsigned long GetTolvexFrameworkVersion();
