/*
 * Keeps the general preferences block; the measurement unit reads as 0 until something is loaded,
 * even after SetMeasurementUnit.
 */
#include "tolvexframework/data/fcgeneralprefs.h"

void FCGeneralPrefs::CloneMemoryFrom(__FCBaseData* source) {
    _CloneMemberBlock(source, &_block, sizeof _block);
}

short FCGeneralPrefs::GetMeasurementUnit() const {
    return _loadedsize == 0 ? 0 : _block.measurementUnit;
}

void FCGeneralPrefs::SetMeasurementUnit(short unit) {
    _block.measurementUnit = unit;
}
