// FCGeneralPrefs: the document's general preferences ('pfgp', item 1, layout 0x0D000000), of which
// the framework reads the measurement unit.
#pragma once

#include "tolvexframework/data/fcprefsbase.h"

class FCGeneralPrefs : public __FCPrefsBase {
public:
    FCGeneralPrefs() = default;

    const char* ClassName() override { return "FCGeneralPrefs"; }
    void* Allocate() override { return &_block; }
    __FCBaseData* CreateObject() override { return new FCGeneralPrefs(); }
    fxtag Tag() override { return FX_TAG_GENERALPREFS; }
    uint32_t VeltraVersion() override { return FX_VERSION_GENERALPREFS; }
    uint32_t DataSizeLoad() override { return sizeof _block; }
    void CloneMemoryFrom(__FCBaseData* source) override;

    /// The document's measurement unit; 0 when nothing is loaded.
    short GetMeasurementUnit() const;
    void SetMeasurementUnit(short unit);

private:
    FXGeneralPrefsRecord _block{};
};
