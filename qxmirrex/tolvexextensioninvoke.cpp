// Invoke and terminate. Until the dialog exists they do nothing.
#include "kit/tolvexextension.h"

#define TVX_EXPORT __attribute__((visibility("default")))

extern "C" {
TVX_EXPORT int32_t TolvexExtensionInvoke(OpaqueWindowPtr* /*hostWindow*/) {
    return 0;
}
TVX_EXPORT void TolvexExtensionTerminate() {}
}
