// The settings round trip the fuzz target checks, shared with the test that replays its corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Reads data as an option file into pairs, stores the Mirrex tool's ten keys, rewrites the pairs
/// with the option-file writer and reads the result again. true when the pairs read back are the
/// pairs written, unit for unit and in order, and the tool's keys read back what was stored.
/// A pair whose key trims to nothing is written as a line that begins with "=", which reading
/// drops; such pairs are not expected back. On false, *why (when not null) says what differed.
bool CheckSettingsRoundTrip(const uint8_t* data, size_t size, std::string* why);
