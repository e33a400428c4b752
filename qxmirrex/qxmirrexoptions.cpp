#include "qxmirrex/qxmirrexoptions.h"

#include "qxplugindata/qxoptionsfilelock.h"
#include "qxplugindata/qxpluginsoptionfile.h"

#include <iterator>
#include <memory>

bool ReadQXMirrexWindowPosition(FCSettingsPairs* pairs, QXMirrexWindowPosition* position) {
    if (pairs == nullptr || position == nullptr) {
        return false;
    }
    // All four lookups come before the first write, so a file with only some of the keys cannot
    // leave a frame mixed from old and new values.
    FCSettingsPair* x = pairs->FindKey(QXMIRREX_KEY_WINDOWX);
    FCSettingsPair* y = pairs->FindKey(QXMIRREX_KEY_WINDOWY);
    FCSettingsPair* width = pairs->FindKey(QXMIRREX_KEY_WINDOWWIDTH);
    FCSettingsPair* height = pairs->FindKey(QXMIRREX_KEY_WINDOWHEIGHT);
    // The four only make a frame together.
    if (x == nullptr || y == nullptr || width == nullptr || height == nullptr) {
        return false;
    }
    position->x = x->GetValue()->GetInteger(0);
    position->y = y->GetValue()->GetInteger(0);
    position->width = width->GetValue()->GetInteger(0);
    position->height = height->GetValue()->GetInteger(0);
    return true;
}

void ReadQXMirrexOptions(FCSettingsPairs* pairs, QXMirrexUserSettings* options) {
    if (pairs == nullptr || options == nullptr) {
        return;
    }
    pairs->RetrieveBoolValue(QXMIRREX_KEY_USEVELOCITY, &options->useVelocity);
    // The range applies on reading only: a stored 150 arrives as 100 and -5 as 0, while
    // StoreQXMirrexKeys writes the number it is given.
    pairs->RetrieveIntValue(QXMIRREX_KEY_VELOCITY, &options->velocityPercent, 0, 100);
    pairs->RetrieveBoolValue(QXMIRREX_KEY_USESTARTTIME, &options->useStartTime);
    pairs->RetrieveIntValue(QXMIRREX_KEY_STARTTIME, &options->startTimePercent, 0, 100);
    pairs->RetrieveBoolValue(QXMIRREX_KEY_USEENDTIME, &options->useEndTime);
    pairs->RetrieveIntValue(QXMIRREX_KEY_ENDTIME, &options->endTimePercent, 0, 100);
}

void StoreQXMirrexKeys(FCSettingsPairs* pairs, const QXMirrexWindowPosition& position,
                       const QXMirrexUserSettings& options) {
    if (pairs == nullptr) {
        return;
    }
    pairs->StoreIntValue(QXMIRREX_KEY_WINDOWX, position.x);
    pairs->StoreIntValue(QXMIRREX_KEY_WINDOWY, position.y);
    pairs->StoreIntValue(QXMIRREX_KEY_WINDOWWIDTH, position.width);
    pairs->StoreIntValue(QXMIRREX_KEY_WINDOWHEIGHT, position.height);
    pairs->StoreBoolValue(QXMIRREX_KEY_USEVELOCITY, options.useVelocity);
    pairs->StoreIntValue(QXMIRREX_KEY_VELOCITY, options.velocityPercent);
    pairs->StoreBoolValue(QXMIRREX_KEY_USESTARTTIME, options.useStartTime);
    pairs->StoreIntValue(QXMIRREX_KEY_STARTTIME, options.startTimePercent);
    pairs->StoreBoolValue(QXMIRREX_KEY_USEENDTIME, options.useEndTime);
    pairs->StoreIntValue(QXMIRREX_KEY_ENDTIME, options.endTimePercent);
}

namespace {

// The tool's own pairs of the prefs file: the first of each of its keys. Null when the file
// cannot be read; *file then stays null too.
FCSettingsPairs* LoadToolPairs(std::unique_ptr<FCSettingsFile>* file) {
    file->reset(LoadQXOptionsFile(true));
    if (*file == nullptr) {
        return nullptr;
    }
    return (*file)->CreatePairsForKeys(QXMIRREX_KEYS, static_cast<int>(std::size(QXMIRREX_KEYS)));
}

} // namespace

bool LoadQXMirrexPrefsFile(QXMirrexUserSettings* options, QXMirrexWindowPosition* position,
                           bool* positionFound) {
    if (positionFound != nullptr) {
        *positionFound = false;
    }
    std::unique_ptr<FCSettingsFile> file;
    std::unique_ptr<FCSettingsPairs> pairs(LoadToolPairs(&file));
    if (pairs == nullptr) {
        return false;
    }
    const bool found = ReadQXMirrexWindowPosition(pairs.get(), position);
    if (positionFound != nullptr) {
        *positionFound = found;
    }
    ReadQXMirrexOptions(pairs.get(), options);
    return true;
}

bool SaveQXMirrexPrefsFile(const QXMirrexWindowPosition& position, const QXMirrexUserSettings& options) {
    // From the read to the rename, so that another plug-in's rewrite in between is not dropped.
    const QXOptionsFileLock lock(true);
    if (!lock.IsHeld()) {
        return false; // no file, or another program keeps it: it is left as it is
    }
    std::unique_ptr<FCSettingsFile> file;
    std::unique_ptr<FCSettingsPairs> pairs(LoadToolPairs(&file));
    if (pairs == nullptr) {
        return false; // no file to keep the settings in: none is created
    }
    StoreQXMirrexKeys(pairs.get(), position, options);
    // Every other line of the file, those of other plug-ins, is written back as it was read.
    return file->StorePairs(pairs.get()) && SaveQXOptionsFile(file.get(), true);
}
