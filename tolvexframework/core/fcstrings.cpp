/*
 * Builds, searches, joins, trims and sorts a list of heap strings, which belong to the list once
 * Add has taken them. The walks fetch elements through GetItemAt and test for a null slot before
 * calling a string method. Folder and font loading append to what is there, whereas CopyFrom
 * clears first. Both folder loaders share one private routine that gathers names in a local
 * vector, so a failed read leaves the list as it was.
 */
#include "tolvexframework/core/fcstrings.h"

#include "tolvexframework/core/fcsorters.h"
#include "tolvexframework/qt/qtlink.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

FCString* FCStrings::AddCopy(const char* text) {
    auto* string = new FCString();
    if (text) {
        string->SetCString(text, -1);
    }
    Add(string);
    return string;
}

FCString* FCStrings::AddCopy(FCString* string) {
    auto* copy = string ? string->CreateCopy() : new FCString();
    Add(copy);
    return copy;
}

FCString* FCStrings::Find(FCString* string) const {
    if (!string) {
        return nullptr;
    }
    for (int i = 0; i < GetCount(); ++i) {
        FCString* item = GetItemAt(i);
        if (item && item->IsEqualString(string)) {
            return item;
        }
    }
    return nullptr;
}

FCString* FCStrings::CreateString(const char* separator) const {
    auto* joined = new FCString();
    const int last = GetCount() - 1;
    for (int i = 0; i <= last; ++i) {
        FCString* item = GetItemAt(i);
        if (!item) {
            continue;
        }
        joined->AppendString(item);
        // The test looks at the slot index, not at what follows: "a", null, "b" with "," give
        // "a,b", while "a", null give "a,", because slot 0 is not the last one.
        if (separator && i != last) {
            joined->AppendCString(separator);
        }
    }
    return joined;
}

void FCStrings::CopyFrom(FCStrings* other) {
    // Copying from itself has to stop here, since ClearAll would delete the very elements about to
    // be copied.
    if (!other || other == this) {
        return;
    }
    ClearAll();
    for (int i = 0; i < other->GetCount(); ++i) {
        FCString* item = other->GetItemAt(i);
        Add(item ? item->CreateCopy() : nullptr);
    }
}

void FCStrings::TrimWhitespaceAll() {
    for (int i = 0; i < GetCount(); ++i) {
        if (FCString* item = GetItemAt(i)) {
            item->TrimWhitespace();
        }
    }
}

void FCStrings::ClearEmptyStrings() {
    // Walking from the end means a removal can only shift slots that were already examined.
    for (int i = GetCount() - 1; i >= 0; --i) {
        FCString* item = GetItemAt(i);
        if (!item || item->IsEmpty()) {
            ClearItemAt(i);
        }
    }
}

bool FCStrings::SortAlphabetical() {
    __FCAlphaSorter sorter;
    return Sort(&sorter);
}

bool FCStrings::_LoadFolder(FCString* folder, bool folders) {
    if (!folder || folder->IsEmpty()) {
        return false;
    }
    // Paths are the platform's bytes: UTF-8 of the units in Unicode mode, the bytes themselves in
    // 8-bit mode.
    const std::filesystem::path path(FCString::_IsUnicodeMode() ? folder->GetUTF8String()
                                                                : folder->GetCString());
    std::error_code error;
    // The error_code overload reports a missing or unreadable folder through error instead of
    // throwing.
    std::filesystem::directory_iterator it(path, error);
    if (error) {
        return false;
    }
    std::vector<std::string> names;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        std::error_code typeError;
        const bool isFolder = it->is_directory(typeError);
        // An entry whose type cannot be read is left out of both kinds of listing. A symbolic link
        // counts as what it points to.
        if (typeError || isFolder != folders) {
            continue;
        }
        names.push_back(it->path().filename().string());
    }
    // A failed increment turns the iterator into the end iterator, which ends the loop before its
    // own check runs. Testing again here keeps a partial listing out of the list.
    if (error) {
        return false;
    }
    // Directory iteration has no defined order. Sorting the vector, not the list, leaves earlier
    // elements in their places.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        auto* string = new FCString();
        _qtlink_SetFromPlatformUTF8(name.c_str(), string);
        Add(string);
    }
    return true;
}

bool FCStrings::LoadFolderFiles(FCString* folder) {
    return _LoadFolder(folder, false);
}

bool FCStrings::LoadSubfolders(FCString* folder) {
    return _LoadFolder(folder, true);
}

bool FCStrings::LoadSystemFontNames() {
    return _qtlink_LoadSystemFontNames(this);
}
