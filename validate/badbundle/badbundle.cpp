// A plug-in bundle that misbehaves as its file is named: "bad-WHERE-HOW.so", WHERE one of
// constructor (a static constructor, as the bundle is loaded), init (its initialisation) or
// terminate (its terminate), HOW one of crash (SIGSEGV), abort, hang (sleeps for ever) or exit
// (ends the process with status 0). Under any other name it is a well-behaved bundle with one menu
// entry. Copies of it are the bad plug-ins the workbench's tests and the validator put in plug-in
// folders.
#include "kit/tolvexextension.h"

#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#define TVX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The file name's WHERE and HOW; empty when the name asks for nothing.
struct Misbehaviour {
    std::string where;
    std::string how;
};

Misbehaviour Asked() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Asked), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::string name = info.dli_fname;
    name = name.substr(name.rfind('/') + 1);
    if (name.rfind("bad-", 0) != 0 || name.size() < 7 || name.compare(name.size() - 3, 3, ".so") != 0) {
        return {};
    }
    const std::string middle = name.substr(4, name.size() - 7);
    const size_t dash = middle.find('-');
    if (dash == std::string::npos) {
        return {};
    }
    return {middle.substr(0, dash), middle.substr(dash + 1)};
}

void MisbehaveAt(const char* where) {
    const Misbehaviour asked = Asked();
    if (asked.where != where) {
        return;
    }
    if (asked.how == "crash") {
        std::raise(SIGSEGV);
    } else if (asked.how == "abort") {
        std::abort();
    } else if (asked.how == "hang") {
        for (;;) {
            ::sleep(1000);
        }
    } else if (asked.how == "exit") {
        std::exit(0);
    }
}

struct AtLoad {
    AtLoad() { MisbehaveAt("constructor"); }
} atLoad;

void CopyAscii(const char* text, uint16_t (&field)[128]) {
    size_t i = 0;
    for (; text[i] != 0 && i + 1 < std::size(field); ++i) {
        field[i] = uint16_t(uint8_t(text[i]));
    }
    field[i] = 0;
}

} // namespace

TVX_EXPORT uint32_t Ext_getversion(uint32_t) {
    return 0x00010000;
}

TVX_EXPORT int32_t Ext_init(void*, uint8_t* flags) {
    MisbehaveAt("init");
    if (flags != nullptr) {
        *flags |= 1;
    }
    return 1;
}

TVX_EXPORT int16_t Ext_enumerate(void*, int16_t index, TVXMENUENTRY* record) {
    if (index != 0 || record == nullptr) {
        return 0;
    }
    std::memset(record, 0, sizeof *record);
    std::strcpy(record->menuText, "Bad Bundle...");
    std::strcpy(record->description, "A bundle that misbehaves as its file is named.");
    std::strcpy(record->toolName, "Bad Bundle");
    return 1;
}

TVX_EXPORT int16_t Ext_enumerate_UTF16(void*, int16_t index, TVXMENUENTRY_UTF16* record) {
    if (index != 0 || record == nullptr) {
        return 0;
    }
    CopyAscii("Bad Bundle...", record->menuText);
    CopyAscii("A bundle that misbehaves as its file is named.", record->description);
    CopyAscii("Bad Bundle", record->toolName);
    return 1;
}

TVX_EXPORT int32_t Ext_invoke(OpaqueWindowPtr*) {
    return 0;
}

TVX_EXPORT int32_t Ext_getmenustatus() {
    return 1;
}

TVX_EXPORT void Ext_terminate() {
    MisbehaveAt("terminate");
}
