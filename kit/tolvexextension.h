// The plug-in's exported entry functions and the menu-entry records they fill. The host calls them
// through the kit's Ext_* shims, on its main thread, one at a time.
#pragma once

#include "kit/fxtypes.h"

#include <cstdint>

/// Menu-entry record, 8-bit form.
struct TVXMENUENTRY {
    char menuText[64];     ///< zero-terminated, zero-filled
    char description[64];  ///< zero-terminated
    char toolName[64];     ///< zero-terminated, zero-filled
    uint32_t trailing;     ///< 0
};
static_assert(sizeof(TVXMENUENTRY) == 196);

/// Menu-entry record, UTF-16 form. Units after each terminator are left as the host supplied them.
struct TVXMENUENTRY_UTF16 {
    uint16_t menuText[128];
    uint16_t description[128];
    uint16_t toolName[128];
    uint32_t trailing;
};
static_assert(sizeof(TVXMENUENTRY_UTF16) == 772);

extern "C" {
/// Records the host's version as the framework version; returns the plug-in interface version.
uint32_t TolvexExtensionVersion(uint32_t hostVersion);
/// Sets bit 0 of *flags, resets the tool's options to their defaults; returns 1.
int32_t TolvexExtensionInit(void* reserved, uint8_t* flags);
/// Fills the 8-bit menu entry for index 0 (and negative indexes); 0 for positive indexes.
int16_t TolvexExtensionEnumerate(void* reserved, int16_t index, TVXMENUENTRY* record);
/// Fills the UTF-16 menu entry for index 0; 0 for any other index.
int16_t TolvexExtensionEnumerate_UTF16(void* reserved, int16_t index, TVXMENUENTRY_UTF16* record);
/// 1: the menu entry is always available.
int32_t TolvexExtensionGetMenuStatus();
/// Shows the tool's dialog; returns 0.
int32_t TolvexExtensionInvoke(OpaqueWindowPtr* hostWindow);
/// Stores the tool's settings and destroys its dialog.
void TolvexExtensionTerminate();

// The kit's shims: each passes its arguments unchanged to the entry function and returns its result.
uint32_t Ext_getversion(uint32_t hostVersion);
int32_t Ext_init(void* reserved, uint8_t* flags);
int16_t Ext_enumerate(void* reserved, int16_t index, TVXMENUENTRY* record);
int16_t Ext_enumerate_UTF16(void* reserved, int16_t index, TVXMENUENTRY_UTF16* record);
int32_t Ext_invoke(OpaqueWindowPtr* hostWindow);
int32_t Ext_getmenustatus();
void Ext_terminate();
}
