// FCPart: a part of the document ('otpD'). The tool uses it as a marker of the document and part
// its staff list was built for: made with -1 it stands for the host's current part, IsCurrent()
// tells whether the user has since switched, SetCurrent() records the current one again.
#pragma once

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/data/fcother.h"

class FCPart : public __FCNoInciOther {
public:
    /// Part -1 means the host's current part. The document is the host's current document; the
    /// marker is -2.
    explicit FCPart(short partID = -1);

    const char* ClassName() override { return "FCPart"; }
    /// Another FCPart with the same part ID and document ID.
    bool IsIdentical(__FCBase* other) override;
    void* Allocate() override { return &_block; }
    __FCBaseData* CreateObject() override { return new FCPart(); }
    fxtag Tag() override { return FX_TAG_PART; }
    uint32_t DataSizeLoad() override { return sizeof _block; }
    /// The block and the part's fields.
    void CloneMemoryFrom(__FCBaseData* source) override;

    /// Whether this part and document are the host's current ones.
    bool IsCurrent();
    /// Records the host's current document and part; only for a marker of -2 (else false and no
    /// change). The host's current part itself is never changed.
    bool SetCurrent();

    unsigned short GetPartID() const { return _partID; }
    unsigned short GetDocumentID() const { return _documentID; }
    short GetMarker() const { return _marker; }
    void SetMarker(short marker) { _marker = marker; }
    /// The part's name; a null string: nothing.
    void GetName(FCString* name);
    void SetName(FCString* name);

private:
    FXPartRecord _block{};
    FCString _name;
    unsigned short _partID = 0;
    unsigned short _documentID = 0;
    short _marker = -2;
};
