// FCStrings: an owning list of FCString elements, with the ownership and walk rules of
// __FCCollection. Slots may be null; the operations below skip or keep null slots as they say.
#pragma once

#include "tolvexframework/core/fccollection.h"
#include "tolvexframework/core/fcstring.h"

class FCFontInfo;
class FCSettingsPairs;

class FCStrings : public __FCCollection {
public:
    const char* ClassName() override { return "FCStrings"; }

    /// The element at index; null when out of range.
    FCString* GetItemAt(int index) const { return static_cast<FCString*>(__FCCollection::GetItemAt(index)); }
    /// Appends a new string holding the bytes of text (null: the empty text) and returns it; the
    /// list owns it.
    FCString* AddCopy(const char* text);
    /// Appends a copy of string (null: the empty text) and returns it; the list owns it.
    FCString* AddCopy(FCString* string);

    /// The first element equal to string (IsEqualString); null when none or string is null.
    FCString* Find(FCString* string) const;
    /// A new string (the caller owns it) joining the non-null elements, the separator after each
    /// element except the one in the last slot; a null separator joins without one.
    FCString* CreateString(const char* separator) const;
    /// Replaces the elements by copies of other's, in order, null slots as null slots. Null (or this
    /// list itself): nothing.
    void CopyFrom(FCStrings* other);
    /// TrimWhitespace on every non-null element.
    void TrimWhitespaceAll();
    /// Deletes every null or empty element.
    void ClearEmptyStrings();
    /// Sorts in byte order with __FCAlphaSorter. True when anything moved.
    bool SortAlphabetical();
    /// Appends the names of the folder's entries that are not folders (LoadFolderFiles) or that are
    /// (LoadSubfolders), sorted by byte order among themselves; the list is not cleared first. False
    /// for a null or empty path or a folder that cannot be read.
    bool LoadFolderFiles(FCString* folder);
    bool LoadSubfolders(FCString* folder);
    /// Appends the names of the installed font families, skipping names already in the list. False
    /// when the platform gives no list.
    bool LoadSystemFontNames();

    /// Parses the first count elements that are tag commands into font (data/fcstringtags.cpp).
    void ParseVeltraFontInfo(int count, FCFontInfo* font);
    /// A new list of the key=value pairs among the elements, owned by the caller
    /// (settings/fcsettingspairs.cpp).
    FCSettingsPairs* CreateSettingsPairs();

private:
    bool _LoadFolder(FCString* folder, bool folders);
};
