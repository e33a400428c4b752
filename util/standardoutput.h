// Standard output that tells when it fails. A program's report, dump or score printed to a full
// disk, a closed descriptor or a device that refuses it must not end as a success: every write to
// std::cout goes through a buffer of our own that keeps the first failure's cause, and the program
// asks at its end (Finish). After a failure the rest is dropped, not written on in pieces.
//
// Install also makes sure that descriptors 0, 1 and 2 are open: a program started with one of
// them closed would otherwise open a score or a temporary file under that number and print its
// report into it. A closed one is opened on /dev/null the wrong way round (standard output for
// reading), so that writing to it fails as writing to a closed descriptor does.
//
// Main thread: std::cout is one stream, used from the thread that prints the program's output.
#pragma once

#include <string>

namespace tvxutil {

class StandardOutput {
public:
    /// Call once at the start of main, before anything is opened or printed.
    static void Install();
    /// Flushes std::cout. false with "standard output: REASON" ("No space left on device") when a
    /// write to it failed since Install; true when nothing was installed.
    static bool Finish(std::string* error);
    /// Whether a write to standard output has failed since Install (without flushing).
    static bool Failed();
};

} // namespace tvxutil
