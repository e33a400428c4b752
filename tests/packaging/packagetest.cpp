// The Debian package of this build, made with CPack and unpacked into a scratch root (dpkg -x):
// what it depends on, what it puts on a desktop, and its programs run from its bin/ links, finding
// their host library, bundle and example inside the root, not in the build.

#include "tests/support/filebytes.h"
#include "tests/support/programrun.h"
#include "tests/support/testfolder.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ran = tvxtest::ProgramRun;

// Runs a program with a home and configuration folder of its own, offscreen, with no display.
Ran RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& home) {
    tvxtest::ProgramSetup setup;
    setup.environment = {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"}};
    setup.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    setup.timeoutMs = 300000;
    return tvxtest::RunProgram(program, arguments, setup);
}

// The package and its scratch root, made by the Package.Make test that ctest runs first.
class Package : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_directory(Root()))
            << "no unpacked package: run through ctest, whose Package.Make makes it";
    }

    static std::string Root() { return TVX_PACKAGE_TEST_DIR "/root"; }
    std::string Scratch(const std::string& name) const { return folder_.File(name); }
    std::string Field(const std::string& name) const {
        return RunProgram("dpkg-deb", {"--field", TVX_PACKAGE_TEST_DIR "/package.deb", name}, folder_.Path())
            .out;
    }

    tvxtest::TestFolder folder_;
};

// What dpkg-shlibdeps cannot see (FluidSynth and Qt's platforms are loaded by name) is named, and
// the SoundFont is recommended.
TEST_F(Package, DependsOnWhatItLoads) {
    const std::string depends = Field("Depends");
    for (const char* package :
         {"libfluidsynth3", "qt6-qpa-plugins", "libqt6widgets6", "libpugixml1v5", "libzip4"}) {
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
    }
    EXPECT_EQ(depends.find("tolvexhost"), std::string::npos) << "the host library is the package's own";
    EXPECT_EQ(Field("Recommends"), "timgm6mb-soundfont\n");
    EXPECT_EQ(Field("Package"), "mirrex\n");
}

// The files a desktop and a manual reader look for, each where they look.
TEST_F(Package, HoldsTheDesktopFilesAndManualPages) {
    const struct {
        const char* name;
        const char* path;
        const char* holds;
    } rows[] = {
        {"DesktopEntry", "usr/share/applications/mirrex-workbench.desktop",
         "MimeType=application/vnd.recordare.musicxml+xml;application/vnd.recordare.musicxml;"},
        {"MusicXmlTypes", "usr/share/mime/packages/mirrex-musicxml.xml", "<glob pattern=\"*.mxl\"/>"},
        {"ScalableIcon", "usr/share/icons/hicolor/scalable/apps/mirrex-workbench.svg", "<svg"},
        {"PictureIcon", "usr/share/icons/hicolor/256x256/apps/mirrex-workbench.png", "PNG"},
        {"MirrexManual", "usr/share/man/man1/mirrex.1.gz", ""},
        {"WorkbenchManual", "usr/share/man/man1/mirrex-workbench.1.gz", ""},
        {"Example", "usr/share/mirrex/examples/string-quartet.musicxml", "<score-partwise"},
        {"ExampleBesideThePrograms", "usr/lib/mirrex/examples/string-quartet.musicxml", "<score-partwise"},
        {"Bundle", "usr/lib/mirrex/qxmirrex.so", "ELF"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = std::filesystem::path(Root()) / row.path;
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        const std::string bytes = tvxtest::ReadFile(path.string());
        EXPECT_NE(bytes.find(row.holds), std::string::npos) << path;
    }
    // The manual pages are the programs' help, made at build time.
    const Ran page = RunProgram("gzip", {"-dc", Root() + "/usr/share/man/man1/mirrex.1.gz"}, folder_.Path());
    EXPECT_NE(page.out.find(".SH \"EXIT STATUS\""), std::string::npos) << page.out;
    EXPECT_NE(page.out.find(".SS \"mirrex render\""), std::string::npos) << page.out;
}

// The programs load the host library of the package, not the build's (ldd of the programs
// themselves: through a link it would look beside the link).
TEST_F(Package, ProgramsFindTheirLibraryInThePackage) {
    for (const char* program : {"mirrex", "mirrex-workbench"}) {
        SCOPED_TRACE(program);
        const Ran ldd = RunProgram("ldd", {Root() + "/usr/lib/mirrex/" + program}, folder_.Path());
        ASSERT_EQ(ldd.status, 0) << ldd.err;
        EXPECT_NE(ldd.out.find("libtolvexhost.so => " + Root() + "/usr/lib/mirrex/libtolvexhost.so"),
                  std::string::npos)
            << ldd.out;
    }
}

// Each program run from its link in bin/: each one's version, its staff list (the bundle beside it),
// its demo (the example beside it), and the workbench's picture after a run of the tool.
TEST_F(Package, ProgramsRunFromTheirLinks) {
    const std::string example = Root() + "/usr/share/mirrex/examples/string-quartet.musicxml";
    const std::string shot = Scratch("workbench.png");
    const struct {
        const char* name;
        const char* program;
        std::vector<std::string> arguments;
        const char* prints;
    } rows[] = {
        {"Version", "mirrex", {"--version"}, "mirrex 1.0.0\n"},
        {"WorkbenchVersion", "mirrex-workbench", {"--version"}, "mirrex-workbench 1.0.0\n"},
        {"StaffListThroughTheBundle", "mirrex", {"staves", example}, "Violin I"},
        {"DemoOfTheExample", "mirrex", {"demo", "--out", Scratch("demo")}, "Mirrex to"},
        {"WorkbenchScreenshot",
         "mirrex-workbench",
         {example, "--staves", "2-4", "--measures", "1-4", "--tool", "1", "--source", "1", "--run",
          "--close-tool", "--screenshot", shot, "--size", "800x500"},
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Ran run = RunProgram(Root() + "/usr/bin/" + row.program, row.arguments, folder_.Path());
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(row.prints), std::string::npos) << run.out;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(Scratch("demo/string-quartet.musicxml")));
    const QImage picture(QString::fromStdString(shot));
    EXPECT_GE(picture.width(), 800) << "the window, with its frame";
    EXPECT_GE(picture.height(), 500);
}

} // namespace
