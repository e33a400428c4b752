/*
 * Looks up, reads and stores settings as text pairs, and builds the collection from lines of text.
 * Reads and stores both go through FindKey, a linear search in list order, so among equal keys the
 * first is the one read and the one changed. CreateSettingsPairs adds without that search and so
 * keeps duplicates. The C-string overloads wrap the key in an FCString and call their
 * counterparts.
 */
#include "tolvexframework/settings/fcsettingspairs.h"

#include "tolvexframework/core/fcstrings.h"

FCSettingsPair* FCSettingsPairs::FindKey(FCString* key) {
    if (key == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < GetCount(); ++i) {
        FCSettingsPair* pair = GetPairAt(i);
        if (pair != nullptr && pair->GetKey()->CompareNoCase(key) == 0) {
            return pair;
        }
    }
    return nullptr;
}

FCSettingsPair* FCSettingsPairs::FindKey(const char* key) {
    if (key == nullptr) {
        return nullptr;
    }
    FCString text;
    text.SetCString(key, -1);
    return FindKey(&text);
}

// The return value tells whether the key was found, not what it holds: "0", "true" and empty text
// all set *value to false and return true.
bool FCSettingsPairs::RetrieveBoolValue(FCString* key, bool* value) {
    FCSettingsPair* pair = FindKey(key);
    if (pair == nullptr || value == nullptr) {
        return false;
    }
    *value = pair->GetValue()->IsEqualCString("1");
    return true;
}

bool FCSettingsPairs::RetrieveBoolValue(const char* key, bool* value) {
    if (key == nullptr) {
        return false;
    }
    FCString text;
    text.SetCString(key, -1);
    return RetrieveBoolValue(&text, value);
}

bool FCSettingsPairs::RetrieveIntValue(FCString* key, int* value, int minimum, int maximum) {
    FCSettingsPair* pair = FindKey(key);
    if (pair == nullptr || value == nullptr) {
        return false;
    }
    int number = pair->GetValue()->GetInteger(0);
    // With limits 0 and 100, 150 becomes 100 and -5 becomes 0. Equal or reversed limits switch
    // clamping off, so with 0 and 0 the 150 stays.
    if (minimum < maximum) {
        if (number < minimum) {
            number = minimum;
        } else if (number > maximum) {
            number = maximum;
        }
    }
    *value = number;
    return true;
}

bool FCSettingsPairs::RetrieveIntValue(const char* key, int* value, int minimum, int maximum) {
    if (key == nullptr) {
        return false;
    }
    FCString text;
    text.SetCString(key, -1);
    return RetrieveIntValue(&text, value, minimum, maximum);
}

void FCSettingsPairs::StoreIntValue(FCString* key, int value) {
    FCString text;
    text.SetInteger(value);
    AddKeyValue(key, &text);
}

void FCSettingsPairs::StoreIntValue(const char* key, int value) {
    if (key == nullptr) {
        return;
    }
    FCString text;
    text.SetCString(key, -1);
    StoreIntValue(&text, value);
}

void FCSettingsPairs::StoreBoolValue(FCString* key, bool value) {
    FCString text;
    // RetrieveBoolValue accepts only the exact text "1" as true, so these two texts must stay in
    // step with it.
    text.SetCString(value ? "1" : "0", -1);
    AddKeyValue(key, &text);
}

void FCSettingsPairs::StoreBoolValue(const char* key, bool value) {
    if (key == nullptr) {
        return;
    }
    FCString text;
    text.SetCString(key, -1);
    StoreBoolValue(&text, value);
}

FCSettingsPair* FCSettingsPairs::AddKeyValue(FCString* key, FCString* value) {
    if (key == nullptr) {
        return nullptr;
    }
    // Searching first lets a repeated store update the pair where it stands instead of appending a
    // second one.
    FCSettingsPair* pair = FindKey(key);
    if (pair != nullptr) {
        // Only the value changes, and it is not trimmed: " a " stays " a " here, while a new pair
        // would hold "a".
        pair->GetValue()->SetString(value);
        return pair;
    }
    pair = new FCSettingsPair(key, value);
    Add(pair);
    return pair;
}

// The caller owns the returned collection, which is empty, not null, when no line holds a pair.
// The lines themselves stay in this list.
FCSettingsPairs* FCStrings::CreateSettingsPairs() {
    FCSettingsPairs* pairs = new FCSettingsPairs();
    for (int i = 0; i < GetCount(); ++i) {
        FCString* line = static_cast<FCString*>(GetItemAt(i));
        if (line == nullptr) {
            continue;
        }
        // A pair needs at least one character before its first "="; later ones are the value's.
        const int separator = line->FindFirst("=");
        if (separator <= 0) {
            continue;
        }
        FCString key;
        FCString value;
        line->MakeSubString(0, static_cast<unsigned long>(separator), &key);
        line->MakeSubString(static_cast<unsigned long>(separator) + 1, line->GetLength(), &value);
        // The constructor trims both parts, so "Size = 12" gives "Size" and "12". For "a=b=c" the
        // separator is at 1, giving key "a" and value "b=c".
        pairs->Add(new FCSettingsPair(&key, &value));
    }
    return pairs;
}
