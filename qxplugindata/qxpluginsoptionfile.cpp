#include "qxplugindata/qxpluginsoptionfile.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/core/tolvexframeworkversion.h"

#include <string>

namespace {
// The layout version the framework passes to host calls that name no other.
constexpr uint32_t HOST_CALL_VERSION = 0x12000000;
} // namespace

FCTextFileStream* CreateQXOptionsStreamObject(bool prefs) {
    TvxPathSpec2012 pathRecord{};
    const int16_t folderKind = GetTolvexFrameworkVersion() > 0x0FFFFFFF ? 16 : 8;
    // A host without the folder leaves the path record empty; the stream then fails to open.
    FX_GetTolvexPathMac(folderKind, &pathRecord, HOST_CALL_VERSION);
    FCString fileName;
    fileName.SetCString(prefs ? "qxpluginprefs.txt" : "qxpluginoptions.txt", -1);
    return new FCTextFileStream(&pathRecord, &fileName);
}

FCSettingsFile* CreateQXOptionsFileFromStream(FCTextFileStream* stream) {
    if (stream == nullptr || !stream->OpenRead()) {
        return nullptr;
    }
    FCSettingsFile* file = new FCSettingsFile();
    // A file read only in part is no file: a rewrite from it would drop the rest.
    const bool read = file->ReadFromStream(stream);
    stream->Close();
    if (!read) {
        delete file;
        return nullptr;
    }
    return file;
}

FCSettingsFile* LoadQXOptionsFile(bool prefs) {
    FCTextFileStream* stream = CreateQXOptionsStreamObject(prefs);
    FCSettingsFile* file = CreateQXOptionsFileFromStream(stream);
    delete stream;
    return file;
}

bool SaveQXOptionsFileToStream(FCTextFileStream* stream, FCSettingsFile* file) {
    if (stream == nullptr || file == nullptr || !stream->OpenReplace()) {
        return false;
    }
    if (!file->WriteToStream(stream)) {
        stream->Close(); // discards the partial file; the old one stays
        return false;
    }
    return stream->CommitReplace();
}

bool SaveQXOptionsFile(FCSettingsFile* file, bool prefs) {
    if (file == nullptr) {
        return false;
    }
    FCTextFileStream* stream = CreateQXOptionsStreamObject(prefs);
    const bool saved = SaveQXOptionsFileToStream(stream, file);
    delete stream;
    return saved;
}

FCSettingsPairs* CreateQXOptionsPairsFromStream(FCTextFileStream* stream) {
    // The same pairs as the stream's ReadStrings and CreateSettingsPairs give, without a string
    // object per line between them.
    FCSettingsFile* file = CreateQXOptionsFileFromStream(stream);
    if (file == nullptr) {
        return nullptr;
    }
    FCSettingsPairs* pairs = file->CreateAllPairs();
    delete file;
    return pairs;
}

FCSettingsPairs* LoadAllQXOptionsPairs(bool prefs) {
    FCTextFileStream* stream = CreateQXOptionsStreamObject(prefs);
    FCSettingsPairs* pairs = CreateQXOptionsPairsFromStream(stream);
    delete stream;
    return pairs;
}

bool SaveQXOptionsPairsToStream(FCTextFileStream* stream, FCSettingsPairs* pairs) {
    if (stream == nullptr || pairs == nullptr || !stream->OpenReplace()) {
        return false;
    }
    // Lines are gathered into writes of some 64 KiB rather than written one call each.
    constexpr size_t kChunk = size_t(1) << 16;
    std::string chunk;
    bool written = true;
    for (int i = 0; i < pairs->GetCount() && written; ++i) {
        FCSettingsPair* pair = pairs->GetPairAt(i);
        if (pair == nullptr) {
            continue;
        }
        // GetCString holds the low 8 bits of every unit, zero units included, for length bytes.
        chunk.append(pair->GetKey()->GetCString(), static_cast<size_t>(pair->GetKey()->GetLength()));
        chunk += '=';
        chunk.append(pair->GetValue()->GetCString(), static_cast<size_t>(pair->GetValue()->GetLength()));
        chunk += '\n';
        if (chunk.size() >= kChunk) {
            written = stream->WriteBytes(chunk.data(), chunk.size());
            chunk.clear();
        }
    }
    if (!written || !stream->WriteBytes(chunk.data(), chunk.size())) {
        stream->Close(); // discards the partial file; the old one stays
        return false;
    }
    return stream->CommitReplace();
}

bool SaveAllQXOptionsPairs(FCSettingsPairs* pairs, bool prefs) {
    if (pairs == nullptr) {
        return false;
    }
    FCTextFileStream* stream = CreateQXOptionsStreamObject(prefs);
    const bool saved = SaveQXOptionsPairsToStream(stream, pairs);
    delete stream;
    return saved;
}
