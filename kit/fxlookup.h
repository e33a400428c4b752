// The kit's start-up: resolves every FX_ function once by its exact name, in the stand-in host's
// library when the process has it loaded, else anywhere in the process.
#pragma once

/// Resolves the host functions. Idempotent; the FX_ wrappers call it on first use. Main thread only.
void TvxKitStartup();

/// Number of FX_ functions the host provides (0 before start-up or without a host).
int TvxKitResolvedCount();

/// Forgets what was resolved, so the next call resolves again. For tests that swap hosts.
void TvxKitReset();
