// The real bundle loaded, used and unloaded again and again in one process, as a host that opens
// the tool many times does: every cycle passes, the bundle's own file is gone after each unload
// (no RTLD_NODELETE on it), and nothing Qt keeps registered points into code that was unloaded.
// A cycle whose bundle shows no dialog fails, naming the step.
#include "hostdriver/bundlecycle.h"
#include "host/musicxml/musicxmlfile.h"
#include "qxmirrex/mirrexcontrolids.h"
#include "tests/support/fixtures.h"
#include "tests/support/loadedcode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const tvxdriver::CycleDialog kMirrexDialog{{mirrexcontrols::kStaffList, mirrexcontrols::kAction},
                                           mirrexcontrols::kStaffList,
                                           0,
                                           mirrexcontrols::kAction,
                                           mirrexcontrols::kClose};

class BundleCycleTest : public tvxtest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        prefs = fs::temp_directory_path() / ("tvx-bundlecycle-" + std::to_string(getpid()));
        fs::create_directories(prefs);
        host().SetFolder(8, prefs.string());
        host().SetFolder(16, prefs.string());
        const tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(std::string(std::getenv("TVX_SOURCE_DIR")) +
                                                                 "/examples/string-quartet.musicxml");
        ASSERT_NE(loaded.document, nullptr) << loaded.error;
        document = loaded.document;
        document->SetSelection(document->WholeDocumentRegion());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(prefs, ignored);
        HostTest::TearDown();
    }
    fs::path prefs;
    tvxhost::Document* document = nullptr;
};

TEST_F(BundleCycleTest, TheBundleSurvivesUnloadingAndLoadingAgain) {
    const std::string bundle = fs::canonical(QXMIRREX_BUNDLE_PATH).string();
    const std::string digest = document->Digest();
    for (int cycle = 1; cycle <= 20; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        std::string error;
        ASSERT_TRUE(tvxdriver::RunBundleCycle(bundle, *document, kMirrexDialog, &error)) << error;
        EXPECT_FALSE(tvxtest::Mapped(bundle)) << "the bundle stayed loaded";
        ASSERT_EQ(tvxtest::TypesInUnloadedCode(), std::vector<std::string>());
    }
    EXPECT_EQ(document->Digest(), digest);
    EXPECT_EQ(document->UndoDepth(), 0u);
}

TEST_F(BundleCycleTest, ABundleThatShowsNoDialogFailsTheCycle) {
    std::string error;
    EXPECT_FALSE(tvxdriver::RunBundleCycle(TVX_TESTBUNDLE_MENUS, *document, kMirrexDialog, &error));
    EXPECT_EQ(error, std::string(TVX_TESTBUNDLE_MENUS) + ": the menu item showed no dialog");
    EXPECT_FALSE(tvxtest::Mapped(TVX_TESTBUNDLE_MENUS));
}

} // namespace
