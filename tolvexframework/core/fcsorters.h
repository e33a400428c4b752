// The comparison handlers that __FCCollection::Sort takes. Each overrides Compare only.
#pragma once

#include "tolvexframework/core/fciteratorhandler.h"

/// Two FCString elements in byte order of their C-string forms (as strcmp: case-sensitive, upper
/// case before lower case). A null string sorts before a non-null one.
class __FCAlphaSorter : public FCIteratorHandler {
public:
    const char* ClassName() override { return "__FCAlphaSorter"; }
    int Compare(__FCBase* a, __FCBase* b) override;
};

/// Parts by their order ID (unsigned 16-bit), -1, 0 or +1. The part class supplies the reader of
/// the order ID, so this handler needs no knowledge of the record; without a reader every pair
/// compares equal.
class __FCPartSorterByID : public FCIteratorHandler {
public:
    using OrderIDReader = unsigned short (*)(__FCBase* part);
    explicit __FCPartSorterByID(OrderIDReader reader = nullptr) : _reader(reader) {}
    const char* ClassName() override { return "__FCPartSorterByID"; }
    int Compare(__FCBase* a, __FCBase* b) override;

private:
    OrderIDReader _reader;
};

/// Tempo elements by a signed 16-bit key, -1, 0 or +1. The element class supplies the key reader;
/// without one every pair compares equal.
class __FCTempoElementSorter : public FCIteratorHandler {
public:
    using KeyReader = short (*)(__FCBase* element);
    explicit __FCTempoElementSorter(KeyReader reader = nullptr) : _reader(reader) {}
    const char* ClassName() override { return "__FCTempoElementSorter"; }
    int Compare(__FCBase* a, __FCBase* b) override;

private:
    KeyReader _reader;
};
