// The entry functions through which the host loads, queries and initialises the tool.
#include "kit/tolvexextension.h"
#include "qxmirrex/globalusersettings.h"
#include "tolvexframework/core/tolvexframeworkversion.h"

#include <cstring>

#define TVX_EXPORT __attribute__((visibility("default")))

namespace {

constexpr uint32_t kInterfaceVersion = 0x0F000000;
constexpr char kMenuText[] = "QX Mirrex...";
constexpr char kDescription[] = "Syncs live performance data between notes on difference staves.";
constexpr char kToolName[] = "Mirrex";
static_assert(sizeof(kDescription) == 64, "the description fills its 64-byte field exactly");

// At most 63 characters and a zero unit; the units after the terminator stay as the host left them.
void CopyToUnicodeField(const char* text, uint16_t* field) {
    // Stopping at 63 leaves a unit for the zero: the 63 characters of kDescription fill units 0 to
    // 62 and the terminator lands in unit 63.
    int i = 0;
    for (; text[i] != 0 && i < 63; ++i) {
        // Going through uint8_t keeps a byte above 127 from being sign-extended into a unit such
        // as 0xFFE9.
        field[i] = static_cast<uint8_t>(text[i]);
    }
    field[i] = 0;
}

} // namespace

extern "C" {

// The host version must be recorded before the option file is used, because
// CreateQXOptionsStreamObject picks the preferences folder by it.
TVX_EXPORT uint32_t TolvexExtensionVersion(uint32_t hostVersion) {
    SetTolvexFrameworkVersion(hostVersion);
    return kInterfaceVersion;
}

TVX_EXPORT int32_t TolvexExtensionInit(void* /*reserved*/, uint8_t* flags) {
    if (flags != nullptr) {
        *flags |= 1;
    }
    // This has to run before the dialog is constructed: reading the option file leaves the field
    // of a missing key alone, so without the defaults such an option would stay off or at 0
    // percent.
    SetDefaultUserSettings();
    return 1;
}

TVX_EXPORT int16_t TolvexExtensionEnumerate(void* /*reserved*/, int16_t index, TVXMENUENTRY* record) {
    if (index > 0 || record == nullptr) {
        return 0;
    }
    // strncpy fills the rest of the field with zeros, so no old bytes remain there; the
    // description needs no filling, since its text and terminator take up all 64 bytes.
    strncpy(record->menuText, kMenuText, sizeof(record->menuText));
    std::memcpy(record->description, kDescription, sizeof(record->description));
    strncpy(record->toolName, kToolName, sizeof(record->toolName));
    record->trailing = 0;
    return 1;
}

TVX_EXPORT int16_t TolvexExtensionEnumerate_UTF16(void* /*reserved*/, int16_t index,
                                                  TVXMENUENTRY_UTF16* record) {
    if (index != 0 || record == nullptr) {
        return 0;
    }
    CopyToUnicodeField(kMenuText, record->menuText);
    CopyToUnicodeField(kDescription, record->description);
    CopyToUnicodeField(kToolName, record->toolName);
    record->trailing = 0;
    return 1;
}

TVX_EXPORT int32_t TolvexExtensionGetMenuStatus() {
    return 1;
}

} // extern "C"
