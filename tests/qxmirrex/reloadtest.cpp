// The bundle in a plain host: a program that knows nothing of our host driver, loading qxmirrex.so with
// dlopen, calling its entry points, and closing it with dlclose, many times in one process, as plug-in
// validators and hosts that rescan their plug-ins do. Between the steps the host's event loop runs, as it
// would; after dlclose nothing of the bundle may still be called. Whatever the bundle needs to survive this
// it does itself.
#include "host/tolvexhost.h"
#include "kit/tolvexextension.h"
#include "tests/support/fixtures.h"
#include "tests/support/loadedcode.h"
#include "tests/support/testfolder.h"

#include <QApplication>
#include <QWidget>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kCycles = 200;

template <typename F> F Entry(void* bundle, const char* name) {
    return reinterpret_cast<F>(dlsym(bundle, name));
}

bool ToolWindowShown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle().contains(QStringLiteral("Mirrex"))) {
            return true;
        }
    }
    return false;
}

void RunTheEventLoop() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, 0);
}

class PlainHostReload : public tvxtest::HostTest {};

TEST_F(PlainHostReload, BundleSurvivesBeingLoadedUsedAndUnloadedAgainAndAgain) {
    tvxtest::TestFolder prefs;
    host().SetFolder(8, prefs.Path());
    host().SetFolder(16, prefs.Path());
    const tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(std::string(std::getenv("TVX_SOURCE_DIR")) +
                                                             "/examples/string-quartet.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    loaded.document->SetSelection(loaded.document->WholeDocumentRegion());
    // The bundle builds its windows with the host's Qt: it brings no Qt module of its own, which
    // could go with it and leave something of it registered.
    const std::vector<std::string> hostQt = tvxtest::MappedFiles("/libQt6");

    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        void* bundle = dlopen(QXMIRREX_BUNDLE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(bundle, nullptr) << dlerror();
        const auto version = Entry<decltype(&Ext_getversion)>(bundle, "Ext_getversion");
        const auto init = Entry<decltype(&Ext_init)>(bundle, "Ext_init");
        const auto enumerate = Entry<decltype(&Ext_enumerate_UTF16)>(bundle, "Ext_enumerate_UTF16");
        const auto status = Entry<decltype(&Ext_getmenustatus)>(bundle, "Ext_getmenustatus");
        const auto invoke = Entry<decltype(&Ext_invoke)>(bundle, "Ext_invoke");
        const auto terminate = Entry<decltype(&Ext_terminate)>(bundle, "Ext_terminate");
        ASSERT_TRUE(version && init && enumerate && status && invoke && terminate);

        version(host().Version());
        uint8_t flags = 0;
        ASSERT_NE(init(nullptr, &flags), 0);
        TVXMENUENTRY_UTF16 entry{};
        ASSERT_NE(enumerate(nullptr, 0, &entry), 0);
        ASSERT_NE(status(), 0);
        invoke(nullptr);
        RunTheEventLoop();
        EXPECT_TRUE(ToolWindowShown());
        terminate();
        EXPECT_FALSE(ToolWindowShown());
        ASSERT_EQ(dlclose(bundle), 0) << dlerror();
        ASSERT_FALSE(tvxtest::Mapped(QXMIRREX_BUNDLE_PATH)) << "the bundle stayed loaded";
        ASSERT_EQ(tvxtest::MappedFiles("/libQt6"), hostQt);
        ASSERT_EQ(tvxtest::TypesInUnloadedCode(), std::vector<std::string>());
        RunTheEventLoop();
    }
}

} // namespace
