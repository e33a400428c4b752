// General MIDI programs of instruments by name: the common orchestral, band and choir names, in
// English and in the Italian, German and French forms scores print ("Violin I", "Flauto",
// "Klarinette in B", "Soprano"), and MusicXML's instrument sounds ("strings.cello"), to the program
// that plays them. This is the one table of them: MIDI files and audio both play what it says.
//
// A name is matched by its words, in any case (ASCII), a plural "s" or "es" allowed ("Violins",
// "Basses"); the table's phrases come before its single words, so "Bass Clarinet" is a clarinet and
// "Bass" a choir voice. Every voice of a choir plays Choir Aahs (52).
//
// No state; any thread.
#pragma once

#include "host/notation.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tvxplayback {

/// The program of an instrument's name; nullopt when the table knows none of its words.
std::optional<uint8_t> GeneralMidiProgram(std::string_view name);

/// The program a part plays: the one its instrument names (<midi-program>); for a pitched part
/// without one, that of the first of `names` the table knows (the instrument's sound, its name,
/// the part's name, ...); else 0, a piano (for percussion: the standard kit).
uint8_t ProgramOf(const tvxhost::MidiInstrument& instrument, bool percussion,
                  const std::vector<std::string_view>& names);

} // namespace tvxplayback
