#include "tests/plugin/pluginharness.h"

#include "hostdriver/alertrules.h"
#include "tests/support/filebytes.h"

#include <QApplication>
#include <QtTest/QTest>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tvxplugin {

namespace {

using tvxdriver::ToolWindow;

const std::vector<int> kDialogIds = {mirrexcontrols::kStaffList};

ToolWindow OnScreen() {
    return ToolWindow(ToolWindow::FindOpen(kDialogIds));
}

} // namespace

// ---- PluginTest -----------------------------------------------------------------------------------

void PluginTest::SetUp() {
    HostTest::SetUp();
    std::string error;
    ASSERT_TRUE(bundle_.Load(QXMIRREX_BUNDLE_PATH, &error)) << error;
    std::string pattern = (std::filesystem::temp_directory_path() / "tvx-plugin-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    prefsDir_ = pattern;
    host().SetFolder(8, prefsDir_.string());
    host().SetFolder(16, prefsDir_.string());
    StartAtVersion(0x12000000);
}

void PluginTest::TearDown() {
    bundle_.Unload();
    std::error_code ignored;
    std::filesystem::remove_all(prefsDir_, ignored);
    HostTest::TearDown();
}

void PluginTest::StartAtVersion(uint32_t version) {
    host().SetVersion(version);
    std::string error;
    EXPECT_TRUE(Bundle().Start(&error)) << error;
    // The interface version stays the same whichever host version is set.
    EXPECT_EQ(Bundle().InterfaceVersion(), 0x0F000000u);
}

void PluginTest::Invoke(void* hostWindow) {
    std::string error;
    EXPECT_EQ(Bundle().Invoke(0, static_cast<OpaqueWindowPtr*>(hostWindow), &error),
              std::optional<int32_t>(0))
        << error;
}

void PluginTest::Terminate() {
    Bundle().Terminate();
}

void PluginTest::WritePrefs(const std::string& content) const {
    tvxtest::WriteFile(PrefsFile(), content);
}

std::string PluginTest::ReadPrefs() const {
    return tvxtest::ReadFile(PrefsFile());
}

QWidget* PluginTest::Dialog() {
    return ToolWindow::FindOpen(kDialogIds);
}

int PluginTest::DialogCount() {
    return ToolWindow::CountOpen(kDialogIds);
}

std::vector<std::string> PluginTest::ListLines() {
    return OnScreen().ListLines(mirrexcontrols::kStaffList);
}

int PluginTest::SelectedLine() {
    return OnScreen().SelectedListLine(mirrexcontrols::kStaffList);
}

void PluginTest::ClickLine(int line) {
    std::string error;
    ASSERT_TRUE(OnScreen().ClickListLine(mirrexcontrols::kStaffList, line, &error)) << error;
}

void PluginTest::ClickCheckbox(int tag) {
    std::string error;
    ASSERT_TRUE(OnScreen().ToggleCheckBox(tag, &error)) << error;
}

void PluginTest::TypeInto(int tag, const std::string& text) {
    std::string error;
    ASSERT_TRUE(OnScreen().TypeInto(tag, QString::fromStdString(text), &error)) << error;
}

std::vector<SeenAlert> PluginTest::PressAction(const std::vector<std::string>& answers) {
    // Has to exist before the press, because the boxes come up while the button is being handled.
    tvxdriver::AlertAnswerer responder(tvxdriver::LabelsInTurn(answers));
    std::string error;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(OnScreen().PressButton(mirrexcontrols::kAction, &error)) << error;
    return responder.Seen();
}

void PluginTest::PressClose() {
    std::string error;
    ASSERT_TRUE(OnScreen().PressButton(mirrexcontrols::kClose, &error)) << error;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

void Slots(tvxhost::Document& document, int16_t startSlot, int16_t endSlot) {
    // Starts from the whole document so that the measure range stays complete and only the slots
    // are narrowed.
    EREGION region = document.WholeDocumentRegion();
    region.startSlot = startSlot;
    region.endSlot = endSlot;
    document.SetSelection(region);
}

} // namespace tvxplugin
