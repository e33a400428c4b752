/*
 * Moves one record's bytes between an object's block and the host, keyed by tag, record ID and
 * layout version. Reload and LoadNext both end in LoadDataBlock, which sets the loaded size that
 * Save, Reload and cloning later test for content. Cloning goes through the virtual
 * CloneMemoryFrom, so a class with a member area can put its own form in place.
 */
#include "tolvexframework/data/fcbasedata.h"

#include "kit/fxfunctions.h"

void __FCBaseData::CloneMemoryFrom(__FCBaseData* source) {
    if (source == nullptr || source == this || source->_loadedsize == 0 || source->_datablock == nullptr) {
        return;
    }
    // The old block goes before the pointer is overwritten; afterwards nothing would refer to it.
    Deallocate();
    void* block = _AllocateHeapBlock(source->_loadedsize);
    std::memcpy(block, source->_datablock, source->_loadedsize);
    _datablock = block;
    _loadedsize = source->_loadedsize;
}

bool __FCBaseData::Save() {
    if (_loadedsize == 0 || _datablock == nullptr) {
        return false;
    }
    return FX_SaveEData(Tag(), &_recordid, _datablock, DataSizeSave(), VeltraVersion()) != 0;
}

bool __FCBaseData::Reload() {
    if (_loadedsize == 0) {
        return false;
    }
    return LoadDataBlock();
}

bool __FCBaseData::DeleteData() {
    return FX_DeleteEData(Tag(), &_recordid, VeltraVersion()) != 0;
}

bool __FCBaseData::DeepDeleteData() {
    return DeleteData();
}

bool __FCBaseData::LoadNext() {
    // No buffer is passed, so this call only steps the ID and the bytes come from LoadDataBlock.
    // If that load fails, the ID is not set back.
    if (FX_NextEData(Tag(), &_recordid, nullptr, 0, VeltraVersion()) == 0) {
        return false;
    }
    return LoadDataBlock();
}

bool __FCBaseData::LoadDataBlock() {
    // A heap block was sized for the previous record, so it is dropped before each load; a member
    // area is reused.
    if (_datablock != nullptr && IsDynamicSize()) {
        Deallocate();
        _datablock = nullptr;
        _loadedsize = 0;
    }
    if (_datablock == nullptr) {
        _datablock = Allocate();
    }
    // Goes in as the number of bytes offered and comes back as the number loaded, which becomes
    // the loaded size.
    uint32_t size = DataSizeLoad();
    if (_datablock == nullptr || FX_LoadEData(Tag(), &_recordid, _datablock, &size, VeltraVersion()) == 0) {
        _loadedsize = 0;
        return false;
    }
    _loadedsize = size;
    return true;
}

void __FCBaseData::ClearData() {
    Deallocate();
    _datablock = nullptr;
    _loadedsize = 0;
}

void __FCBaseData::CloneFrom(__FCBaseData* source) {
    if (source == nullptr || source == this) {
        return;
    }
    // ID and tag are taken over even when the source has nothing loaded; the heap form of
    // CloneMemoryFrom then keeps this object's old bytes.
    _recordid = source->_recordid;
    _customtag = source->_customtag;
    CloneMemoryFrom(source);
}

__FCBaseData* __FCBaseData::CreateClone() {
    __FCBaseData* clone = CreateObject();
    if (clone == nullptr) {
        return nullptr;
    }
    clone->_recordid = _recordid;
    clone->_customtag = _customtag;
    clone->CloneMemoryFrom(this);
    return clone;
}

void __FCBaseData::_CloneMemberBlock(__FCBaseData* source, void* area, uint32_t size) {
    // Copying size bytes is only sound from an object of this very class (the same member area).
    if (source == nullptr || source == this || source->_datablock == nullptr ||
        std::strcmp(source->ClassName(), ClassName()) != 0) {
        return;
    }
    // The whole member area is copied and counted as loaded: a source with 20 of 32 bytes loaded
    // gives a loaded size of 32 here.
    std::memmove(area, source->_datablock, size);
    _datablock = area;
    _loadedsize = size;
}

void* __FCBaseData::_AllocateHeapBlock(uint32_t size) {
    // At least one byte, so that an empty record still has a block distinct from null.
    return new unsigned char[size > 0 ? size : 1]();
}

void __FCBaseData::_FreeHeapBlock() {
    delete[] static_cast<unsigned char*>(_datablock);
    _datablock = nullptr;
    _loadedsize = 0;
}

bool __FCBaseData::_CreateAtStoredID() {
    return FX_CreateEData(Tag(), &_recordid, _datablock, DataSizeSave(), VeltraVersion()) != 0;
}
