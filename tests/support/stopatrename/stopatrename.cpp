// Preloaded into a program under test (LD_PRELOAD): the process stops itself (SIGSTOP) just before
// it renames a file to a name ending in $TVX_STOP_AT_RENAME, that is at the last moment of a save,
// its temporary file complete and the target not yet replaced. A test can then signal it mid-save
// at a point it knows, and let it go on with SIGCONT.
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const Rename next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    const char* suffix = std::getenv("TVX_STOP_AT_RENAME");
    const size_t length = suffix != nullptr ? std::strlen(suffix) : 0;
    const size_t toLength = std::strlen(to);
    if (length > 0 && toLength >= length && std::strcmp(to + toLength - length, suffix) == 0) {
        std::raise(SIGSTOP);
    }
    return next(from, to);
}
