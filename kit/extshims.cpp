// The bundle's exported shims; built into the bundle only (the kit library leaves them out, since
// they need the tool's entry functions).
#include "kit/tolvexextension.h"

#define TVX_EXPORT __attribute__((visibility("default")))

extern "C" {
TVX_EXPORT uint32_t Ext_getversion(uint32_t hostVersion) { return TolvexExtensionVersion(hostVersion); }
TVX_EXPORT int32_t Ext_init(void* reserved, uint8_t* flags) { return TolvexExtensionInit(reserved, flags); }
TVX_EXPORT int16_t Ext_enumerate(void* reserved, int16_t index, TVXMENUENTRY* record) {
    return TolvexExtensionEnumerate(reserved, index, record);
}
TVX_EXPORT int16_t Ext_enumerate_UTF16(void* reserved, int16_t index, TVXMENUENTRY_UTF16* record) {
    return TolvexExtensionEnumerate_UTF16(reserved, index, record);
}
TVX_EXPORT int32_t Ext_invoke(OpaqueWindowPtr* hostWindow) { return TolvexExtensionInvoke(hostWindow); }
TVX_EXPORT int32_t Ext_getmenustatus() { return TolvexExtensionGetMenuStatus(); }
TVX_EXPORT void Ext_terminate() { TolvexExtensionTerminate(); }
}
