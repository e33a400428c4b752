// The pairs of a settings file in file order, looked up by key without regard to letter case.
#pragma once

#include "tolvexframework/core/fccollection.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/settings/fcsettingspair.h"

/// Owns its FCSettingsPair elements (deleting the collection deletes them); they keep the order in
/// which they were added. Duplicate keys may occur: every lookup takes the first in order.
/// Key arguments that are null find nothing; output pointers that are null make the call answer
/// false without reading the pair.
class FCSettingsPairs : public __FCCollection {
public:
    FCSettingsPairs() = default;
    ~FCSettingsPairs() override = default;

    const char* ClassName() override { return "FCSettingsPairs"; }

    /// The pair at index, or null when out of range. Owned by the collection.
    FCSettingsPair* GetPairAt(int index) { return static_cast<FCSettingsPair*>(GetItemAt(index)); }

    /// The first pair whose key equals key without regard to case (FCString::CompareNoCase);
    /// null when none. Owned by the collection.
    FCSettingsPair* FindKey(FCString* key);
    FCSettingsPair* FindKey(const char* key);

    /// false, *value untouched, when the key is missing. Otherwise *value becomes whether the
    /// value is exactly "1", and true.
    bool RetrieveBoolValue(FCString* key, bool* value);
    bool RetrieveBoolValue(const char* key, bool* value);

    /// false, *value untouched, when the key is missing. Otherwise the value read as atoi reads
    /// it (0 without digits), clamped to minimum..maximum only when minimum < maximum, and true.
    bool RetrieveIntValue(FCString* key, int* value, int minimum, int maximum);
    bool RetrieveIntValue(const char* key, int* value, int minimum, int maximum);

    /// Stores the value as "%d" text through AddKeyValue.
    void StoreIntValue(FCString* key, int value);
    void StoreIntValue(const char* key, int value);

    /// Stores "1" for true, "0" for false through AddKeyValue.
    void StoreBoolValue(FCString* key, bool value);
    void StoreBoolValue(const char* key, bool value);

    /// Gives the first pair with this key (FindKey) the value, untrimmed, its key's letters kept;
    /// without one, appends a new pair (trimmed as the pair's constructor does). Returns the pair,
    /// owned by the collection; null when key is null.
    FCSettingsPair* AddKeyValue(FCString* key, FCString* value);
};
