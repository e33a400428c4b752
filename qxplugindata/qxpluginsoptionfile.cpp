#include "qxplugindata/qxpluginsoptionfile.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/core/tolvexframeworkversion.h"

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

FCSettingsPairs* CreateQXOptionsPairsFromStream(FCTextFileStream* stream) {
    if (stream == nullptr || !stream->OpenRead()) {
        return nullptr;
    }
    FCStrings* lines = stream->ReadStrings();
    // A file read only in part is no file: a rewrite from its pairs would drop the rest.
    const bool incomplete = stream->HasError();
    stream->Close();
    if (lines == nullptr || incomplete) {
        delete lines;
        return nullptr;
    }
    FCSettingsPairs* pairs = lines->CreateSettingsPairs();
    delete lines;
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
    for (int i = 0; i < pairs->GetCount(); ++i) {
        FCSettingsPair* pair = pairs->GetPairAt(i);
        if (pair == nullptr) {
            continue;
        }
        FCString line;
        line.SetString(pair->GetKey());
        line.AppendCString("=");
        line.AppendString(pair->GetValue());
        line.AppendCString("\n");
        if (!stream->WriteText(&line)) {
            stream->Close(); // discards the partial file; the old one stays
            return false;
        }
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
