// libFuzzer target: an option file read into pairs, written back and read again must give the
// same pairs. The file goes through the real streams in a private temporary folder.
#include "fuzz/settings.h"

#include "fuzz/fuzzsupport.h"

#include "qxmirrex/qxmirrexoptions.h"
#include "qxplugindata/qxpluginsoptionfile.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using tvxfuzz::Fail;

using Units = std::vector<unsigned short>;
using PairList = std::vector<std::pair<Units, Units>>;

// Copies the text out as plain code units, so two texts can be compared with == unit for unit,
// with no decoding that could hide a difference.
Units UnitsOf(FCString* text) {
    Units units;
    for (int i = 0; i < text->GetLength(); ++i) {
        units.push_back(text->GetItemAt(i));
    }
    return units;
}

// Takes the pairs in index order and keeps repeated keys as separate items, so comparing two
// snapshots also catches reordered, merged or lost pairs.
PairList Snapshot(FCSettingsPairs* pairs) {
    PairList list;
    for (int i = 0; i < pairs->GetCount(); ++i) {
        FCSettingsPair* pair = pairs->GetPairAt(i);
        list.emplace_back(UnitsOf(pair->GetKey()), UnitsOf(pair->GetValue()));
    }
    return list;
}

tvxfuzz::ScratchFolder& Scratch() {
    // Made on the first call and shared by later inputs of the process. Static destructors run at
    // a normal exit but not after abort, so a failed check leaves its files in the folder.
    static tvxfuzz::ScratchFolder folder("tvxfuzzsettings");
    return folder;
}

std::unique_ptr<FCTextFileStream> StreamFor(const char* file) {
    FCString folder(Scratch().path.c_str());
    FCString name(file);
    return std::make_unique<FCTextFileStream>(&folder, &name);
}

} // namespace

bool CheckSettingsRoundTrip(const uint8_t* data, size_t size, std::string* why) {
    if (Scratch().path.empty()) {
        return Fail(why, "no scratch folder");
    }
    {
        // Mode "wb" cuts off what the previous input left in the file and writes the bytes
        // untranslated. The block closes the file before the stream below opens it.
        FILE* file = fopen((Scratch().path + "/in.txt").c_str(), "wb");
        if (file == nullptr) {
            return Fail(why, "cannot write the input file");
        }
        // An empty input skips fwrite, as data may then be null. fclose comes first in the test
        // below so that the file is closed after a short write too, and because buffered bytes may
        // fail only on closing.
        const bool written = size == 0 || fwrite(data, 1, size, file) == size;
        if (fclose(file) != 0 || !written) {
            return Fail(why, "cannot write the input file");
        }
    }

    auto in = StreamFor("in.txt");
    std::unique_ptr<FCSettingsPairs> pairs(CreateQXOptionsPairsFromStream(in.get()));
    if (pairs == nullptr) {
        return Fail(why, "an existing file read as no pairs");
    }
    const QXMirrexWindowPosition position{12, -34, 560, 780};
    const QXMirrexUserSettings options{true, 41, false, 0, true, 100};
    // Stored before the snapshot, so the tool's own keys are among the pairs expected back.
    StoreQXMirrexKeys(pairs.get(), position, options);
    PairList expected;
    for (auto& pair : Snapshot(pairs.get())) {
        // Keys "a", "" and "b" leave two expected pairs, in their old order.
        if (!pair.first.empty()) {
            expected.push_back(std::move(pair));
        }
    }

    auto out = StreamFor("out.txt");
    if (!SaveQXOptionsPairsToStream(out.get(), pairs.get())) {
        return Fail(why, "the rewrite failed");
    }
    std::unique_ptr<FCSettingsPairs> reread(CreateQXOptionsPairsFromStream(out.get()));
    if (reread == nullptr) {
        return Fail(why, "the rewritten file read as no pairs");
    }
    const PairList actual = Snapshot(reread.get());
    // Equal sizes are settled first, which keeps the index in the loop below inside both lists.
    if (actual.size() != expected.size()) {
        return Fail(why, "wrote " + std::to_string(expected.size()) + " pairs, read back " +
                             std::to_string(actual.size()));
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            return Fail(why, "pair " + std::to_string(i) + " differs after the rewrite");
        }
    }

    QXMirrexWindowPosition readPosition;
    // Each start value differs from the stored one: the flags are inverted and the percentages are
    // -1. A key that is not read back therefore shows up as a mismatch instead of passing by luck.
    QXMirrexUserSettings readOptions{false, -1, true, -1, false, -1};
    if (!ReadQXMirrexWindowPosition(reread.get(), &readPosition) || readPosition.x != position.x ||
        readPosition.y != position.y || readPosition.width != position.width ||
        readPosition.height != position.height) {
        return Fail(why, "the stored window position did not read back");
    }
    ReadQXMirrexOptions(reread.get(), &readOptions);
    if (readOptions.useVelocity != options.useVelocity ||
        readOptions.velocityPercent != options.velocityPercent ||
        readOptions.useStartTime != options.useStartTime ||
        readOptions.startTimePercent != options.startTimePercent ||
        readOptions.useEndTime != options.useEndTime ||
        readOptions.endTimePercent != options.endTimePercent) {
        return Fail(why, "the stored options did not read back");
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tvxfuzz::RunCheck(CheckSettingsRoundTrip, "settings", data, size);
}
