// FCNumber: one boxed signed 32-bit integer. FCNumbers: the owning list of them that records fill
// and read to pass lists of small numbers; filling one clears it first.
#pragma once

#include "tolvexframework/core/fccollection.h"

class FCNumber : public __FCBase {
public:
    explicit FCNumber(int value = 0) : _value(value) {}
    const char* ClassName() override { return "FCNumber"; }

    int GetNumber() const { return _value; }
    void SetNumber(int value) { _value = value; }

private:
    int _value;
};

class FCNumbers : public __FCCollection {
public:
    const char* ClassName() override { return "FCNumbers"; }

    /// Appends a new FCNumber holding value.
    void AddNumber(int value) { Add(new FCNumber(value)); }
    /// The element at index; null when out of range.
    FCNumber* GetItemAt(int index) const { return static_cast<FCNumber*>(__FCCollection::GetItemAt(index)); }
    /// The value at index; 0 when out of range or the slot is null.
    int GetNumberAt(int index) const;
    /// Whether some element holds value.
    bool ContainsNumber(int value) const;
};
