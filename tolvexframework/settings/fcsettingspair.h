// One key=value pair of a settings file.
#pragma once

#include "tolvexframework/core/fcbase.h"
#include "tolvexframework/core/fcstring.h"

/// A key and its value, both owned by the pair. Keeps the class name "__FCBase".
class FCSettingsPair : public __FCBase {
public:
    /// Copies key and value (null: empty) and trims spaces, tabs, carriage returns and line feeds
    /// from both ends of each.
    FCSettingsPair(FCString* key, FCString* value);
    ~FCSettingsPair() override = default;

    /// The key, owned by the pair; never null.
    FCString* GetKey() { return &_key; }
    /// The value, owned by the pair; never null. Editing it edits the pair.
    FCString* GetValue() { return &_value; }

private:
    FCString _key;
    FCString _value;
};
