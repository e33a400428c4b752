// A small plug-in bundle for the host driver's tests, built in three forms (CMakeLists.txt): three
// menu entries whose texts probe the records' bounds, its menu unavailable, or its terminate left
// out. Its invoke leaves an object of its own class under the host reference (a QObject in these
// tests), which terminate deletes later: the host must let that delete run before it closes the
// bundle, whose code the object's destructor is.
#include "kit/tolvexextension.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <vector>

#define TVX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class BundleObject : public QObject {
public:
    using QObject::QObject;
};

std::vector<QPointer<QObject>> made;

struct Entry {
    const char* menuText;
    const char16_t* menuTextUtf16;
    const char* description;
};

// The second entry goes beyond ASCII (the 8-bit form in UTF-8, the host's 8-bit encoding); the
// third fills its menu-text field to the brim, without a terminator.
const Entry kEntries[] = {
    {"First...", u"First...", "The first entry."},
    {"Gr\xC3\xB6\xC3\x9F"
     "e\xE2\x80\xA6",
     u"Gr\u00f6\u00dfe\u2026", "The second entry."},
    {nullptr, nullptr, "The third entry."},
};
constexpr int16_t kEntryCount = 3;

// Zero-filled and terminated, as the host expects an 8-bit field.
void CopyEightBit(const char* text, char (&field)[64]) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::min(std::strlen(text), sizeof field - 1));
}

void CopyUnits(const char16_t* text, uint16_t (&field)[128]) {
    size_t i = 0;
    for (; text[i] != 0; ++i) {
        field[i] = uint16_t(text[i]);
    }
    field[i] = 0;
}

void CopyAscii(const char* text, uint16_t (&field)[128]) {
    size_t i = 0;
    for (; text[i] != 0; ++i) {
        field[i] = uint16_t(uint8_t(text[i]));
    }
    field[i] = 0;
}

} // namespace

TVX_EXPORT uint32_t Ext_getversion(uint32_t) {
    return 0x0F000000;
}

TVX_EXPORT int32_t Ext_init(void*, uint8_t* flags) {
    *flags |= 1;
    return 1;
}

TVX_EXPORT int16_t Ext_enumerate(void*, int16_t index, TVXMENUENTRY* record) {
    if (index < 0 || index >= kEntryCount) {
        return 0;
    }
    const Entry& entry = kEntries[index];
    if (entry.menuText != nullptr) {
        CopyEightBit(entry.menuText, record->menuText);
    } else {
        std::memset(record->menuText, 'W', sizeof record->menuText);
    }
    CopyEightBit(entry.description, record->description);
    CopyEightBit("Menus", record->toolName);
    record->trailing = 0;
    return 1;
}

TVX_EXPORT int16_t Ext_enumerate_UTF16(void*, int16_t index, TVXMENUENTRY_UTF16* record) {
    if (index < 0 || index >= kEntryCount) {
        return 0;
    }
    const Entry& entry = kEntries[index];
    if (entry.menuTextUtf16 != nullptr) {
        CopyUnits(entry.menuTextUtf16, record->menuText);
    } else {
        for (uint16_t& unit : record->menuText) {
            unit = u'W';
        }
    }
    CopyAscii(entry.description, record->description);
    CopyAscii("Menus", record->toolName);
    record->trailing = 0;
    return 1;
}

TVX_EXPORT int32_t Ext_invoke(OpaqueWindowPtr* hostWindow) {
    if (hostWindow != nullptr) {
        made.emplace_back(new BundleObject(reinterpret_cast<QObject*>(hostWindow)));
    }
    return 7;
}

TVX_EXPORT int32_t Ext_getmenustatus() {
#ifdef TVX_TESTBUNDLE_UNAVAILABLE
    return 0;
#else
    return 1;
#endif
}

#ifndef TVX_TESTBUNDLE_NO_TERMINATE
TVX_EXPORT void Ext_terminate() {
    for (const QPointer<QObject>& object : made) {
        if (!object.isNull()) {
            object->deleteLater();
        }
    }
    made.clear();
}
#endif
