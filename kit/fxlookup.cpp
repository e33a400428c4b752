#include "kit/fxlookup.h"

#include "kit/fxfunctions.h"

#include <dlfcn.h>

namespace {

// One pointer per host function, in list order.
struct HostTable {
#define TVX_FX_POINTER(ret, name, params, args) ret(*name) params = nullptr;
    TVX_FX_FUNCTIONS(TVX_FX_POINTER)
#undef TVX_FX_POINTER
};

HostTable gTable;
bool gResolved = false;
int gResolvedCount = 0;

void* Lookup(void* library, const char* name) {
    if (library != nullptr) {
        if (void* p = dlsym(library, name)) {
            return p;
        }
    }
    return dlsym(RTLD_DEFAULT, name);
}

// The resolving itself, kept out of line so that the check every forwarding call makes stays a
// test and a jump.
[[gnu::noinline]] void Resolve() {
    gResolved = true;
    gResolvedCount = 0;
    // The stand-in host's library, when loaded; the lookup never loads it itself.
    void* library = dlopen("libtolvexhost.so", RTLD_LAZY | RTLD_NOLOAD);
#define TVX_FX_RESOLVE(ret, name, params, args)                                                              \
    gTable.name = reinterpret_cast<ret(*) params>(Lookup(library, #name));                                   \
    gResolvedCount += gTable.name != nullptr;
    TVX_FX_FUNCTIONS(TVX_FX_RESOLVE)
#undef TVX_FX_RESOLVE
    if (library != nullptr) {
        dlclose(library); // drops only the reference RTLD_NOLOAD took
    }
}

inline void EnsureResolved() {
    if (!gResolved) [[unlikely]] {
        Resolve();
    }
}
} // namespace

void TvxKitStartup() {
    EnsureResolved();
}

int TvxKitResolvedCount() {
    return gResolvedCount;
}

void TvxKitReset() {
    gTable = HostTable{};
    gResolved = false;
    gResolvedCount = 0;
}

namespace {
template <typename T> T TvxZero() {
    return T{};
}
} // namespace

// The forwarding functions: a missing host function answers a zero value.
#define TVX_FX_FORWARD(ret, name, params, args)                                                              \
    ret name params {                                                                                        \
        EnsureResolved();                                                                                    \
        if (gTable.name == nullptr) {                                                                        \
            return TvxZero<ret>();                                                                           \
        }                                                                                                    \
        return gTable.name args;                                                                             \
    }
TVX_FX_FUNCTIONS(TVX_FX_FORWARD)
#undef TVX_FX_FORWARD
