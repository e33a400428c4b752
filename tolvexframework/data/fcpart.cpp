/*
 * Ties a part ID to a document ID and compares the pair with the host's current one. Both must
 * match, since two documents can use the same part ID. Loading a record does not change either
 * field.
 */
#include "tolvexframework/data/fcpart.h"

#include "kit/fxfunctions.h"

FCPart::FCPart(short partID) {
    // -1 is resolved at once, so the object keeps this part when the user switches later.
    _partID = partID == -1 ? FX_GetCurrentPartID(FX_VERSION_12) : static_cast<unsigned short>(partID);
    _documentID = FX_GetCurrentVeltraDocument(FX_VERSION_12);
}

bool FCPart::IsIdentical(__FCBase* other) {
    auto* part = dynamic_cast<FCPart*>(other);
    return part != nullptr && part->_partID == _partID && part->_documentID == _documentID;
}

void FCPart::CloneMemoryFrom(__FCBaseData* source) {
    auto* other = dynamic_cast<FCPart*>(source);
    if (other == nullptr || other == this) {
        return;
    }
    _CloneMemberBlock(source, &_block, sizeof _block);
    _name.SetString(&other->_name);
    _partID = other->_partID;
    _documentID = other->_documentID;
    _marker = other->_marker;
}

bool FCPart::IsCurrent() {
    return _partID == FX_GetCurrentPartID(FX_VERSION_12) &&
           _documentID == FX_GetCurrentVeltraDocument(FX_VERSION_12);
}

bool FCPart::SetCurrent() {
    // Any other marker pins the object to the part and document it already holds.
    if (_marker != -2) {
        return false;
    }
    _documentID = FX_GetCurrentVeltraDocument(FX_VERSION_12);
    _partID = FX_GetCurrentPartID(FX_VERSION_12);
    return true;
}

void FCPart::GetName(FCString* name) {
    if (name != nullptr) {
        name->SetString(&_name);
    }
}

void FCPart::SetName(FCString* name) {
    _name.SetString(name);
}
