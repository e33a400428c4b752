// Plug-ins tried in a child process before the workbench loads them: a bundle that crashes, aborts,
// hangs or ends the process as it is loaded, started or terminated is disabled, remembered as
// such (not tried again at the next start), listed in the Plug-ins menu and named in Plug-ins >
// Plug-in Folders; one that works is loaded and not tried again; a file the last run did not live
// through loading is disabled. The bad bundles are copies of validate/badbundle/badbundle.cpp,
// misbehaving as their names say; the child is the built workbench.
#include "apps/workbench/pluginfoldersdialog.h"
#include "apps/workbench/workbenchwindow.h"
#include "tests/support/fixtures.h"
#include "tests/support/testfolder.h"

#include <QListWidget>
#include <QMenu>
#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kNoAudioDriver[] = "tvx-no-audio-device";
constexpr int kPatientMs = 60000; ///< for checks that end by themselves, on a busy machine too

class PluginCheckTest : public tvxtest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        host().SetFolder(8, folder.Path());
        host().SetFolder(16, folder.Path());
        fs::create_directories(Plugins());
    }
    void TearDown() override {
        window.reset();
        settings.reset();
        HostTest::TearDown();
    }
    std::string Plugins() const { return folder.File("plugins"); }
    /// A copy of the bad bundle in the plug-in folder under that name; its path.
    std::string AddBundle(const std::string& name) {
        const std::string path = Plugins() + "/" + name;
        fs::copy_file(TVX_BAD_BUNDLE, path, fs::copy_options::overwrite_existing);
        return path;
    }
    /// A window (a new one each time) on the test's settings, its probe program and timeout.
    workbench::WorkbenchWindow& Start(const std::string& probe = TVX_WORKBENCH_PROGRAM,
                                      int timeoutMs = kPatientMs) {
        window.reset();
        settings = std::make_unique<QSettings>(QString::fromStdString(folder.File("workbench.ini")),
                                               QSettings::IniFormat);
        workbench::WorkbenchSetup setup;
        setup.executableFolder = false;
        setup.settings = settings.get();
        setup.playback.drivers = {kNoAudioDriver};
        setup.pluginFolders = {Plugins()};
        setup.pluginProbe = probe;
        setup.pluginProbeTimeoutMs = timeoutMs;
        window = std::make_unique<workbench::WorkbenchWindow>(setup);
        return *window;
    }
    std::vector<std::string> MenuTexts() const {
        std::vector<std::string> texts;
        for (QAction* action : window->PluginsMenu()->actions()) {
            texts.push_back(action->text().toStdString());
        }
        return texts;
    }

    tvxtest::TestFolder folder;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<workbench::WorkbenchWindow> window;
};

struct BadRow {
    const char* where; ///< constructor, init, terminate
    const char* how;   ///< crash, abort, hang, exit
    const char* said;  ///< in the verdict: where it misbehaved
};

class BadPlugin : public PluginCheckTest, public ::testing::WithParamInterface<BadRow> {};

TEST_P(BadPlugin, IsDisabledRememberedAndNamedWhileTheWorkbenchGoesOn) {
    const BadRow& row = GetParam();
    const std::string name = std::string("bad-") + row.where + "-" + row.how + ".so";
    const std::string path = fs::weakly_canonical(AddBundle(name)).string();
    // A good bundle beside it loads; not where the checks are cut short, which a busy machine
    // could make it miss.
    const bool hangs = std::string(row.how) == "hang";
    if (!hangs) {
        AddBundle("good.so");
    }
    workbench::WorkbenchWindow& first = Start(TVX_WORKBENCH_PROGRAM, hangs ? 1500 : kPatientMs);

    ASSERT_EQ(first.Plugins().Disabled().size(), 1u);
    const workbench::PluginVerdict disabled = first.Plugins().Disabled()[0];
    EXPECT_EQ(disabled.path, path);
    EXPECT_NE(disabled.detail.find(row.said), std::string::npos) << disabled.detail;
    EXPECT_NE(disabled.detail.find(hangs ? "did not finish within" : "("), std::string::npos)
        << disabled.detail;
    EXPECT_EQ(first.Plugins().BundleCount(), hangs ? 0u : 1u);
    EXPECT_TRUE(first.Plugins().Refusals().empty());
    const std::vector<std::string> texts = MenuTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Disabled: " + name), texts.end())
        << ::testing::PrintToString(texts);
    workbench::PluginFoldersDialog dialog({}, first.Plugins().Disabled());
    ASSERT_EQ(dialog.DisabledList()->count(), 1);
    EXPECT_EQ(dialog.DisabledList()->item(0)->data(Qt::UserRole).toString().toStdString(), path);
    EXPECT_TRUE(dialog.DisabledList()->item(0)->text().startsWith(QString::fromStdString(name + ": it ")));

    // The next start remembers: a probe that could not even run is never asked for either file.
    workbench::WorkbenchWindow& next = Start("/nonexistent/probe");
    ASSERT_EQ(next.Plugins().Disabled().size(), 1u);
    EXPECT_EQ(next.Plugins().Disabled()[0].detail, disabled.detail);
    EXPECT_EQ(next.Plugins().BundleCount(), hangs ? 0u : 1u);
    EXPECT_TRUE(next.Plugins().Refusals().empty()) << next.Plugins().Refusals()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadPlugin,
    ::testing::Values(
        BadRow{"constructor", "crash", "while loading"}, BadRow{"constructor", "abort", "while loading"},
        BadRow{"constructor", "hang", "while loading"}, BadRow{"constructor", "exit", "while loading"},
        BadRow{"init", "crash", "while starting"}, BadRow{"init", "abort", "while starting"},
        BadRow{"init", "hang", "while starting"}, BadRow{"init", "exit", "while starting"},
        BadRow{"terminate", "crash", "while terminating"}, BadRow{"terminate", "abort", "while terminating"},
        BadRow{"terminate", "hang", "while terminating"}, BadRow{"terminate", "exit", "while terminating"}),
    [](const ::testing::TestParamInfo<BadRow>& info) {
        std::string name = std::string(info.param.where) + "_" + info.param.how;
        return name;
    });

// A file the workbench did not live through loading is disabled at the next start; one the user
// has tried again is tried anew.
TEST_F(PluginCheckTest, AFileTheLastRunDiedLoadingIsDisabledUntilTriedAgain) {
    const std::string path = fs::weakly_canonical(AddBundle("good.so")).string();
    {
        QSettings before(QString::fromStdString(folder.File("workbench.ini")), QSettings::IniFormat);
        before.setValue("pluginLoading", QString::fromStdString(path));
    }
    workbench::WorkbenchWindow& first = Start();
    ASSERT_EQ(first.Plugins().Disabled().size(), 1u);
    EXPECT_EQ(first.Plugins().Disabled()[0].detail,
              "the workbench ended while loading it, the last time it ran");
    EXPECT_EQ(first.Plugins().BundleCount(), 0u);

    std::string error;
    EXPECT_TRUE(first.Plugins().Retry(path, &error)) << error;
    EXPECT_TRUE(first.Plugins().Disabled().empty());
    EXPECT_EQ(first.Plugins().BundleCount(), 1u);
    EXPECT_FALSE(settings->contains("pluginLoading")) << "a load lived through is struck out";
    workbench::WorkbenchWindow& next = Start("/nonexistent/probe");
    EXPECT_EQ(next.Plugins().BundleCount(), 1u) << "seen to work, it is not tried again";
}

} // namespace
