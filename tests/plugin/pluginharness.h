// The tool as a host runs it: the real bundle loaded into this process (which carries the stand-in
// host and a QApplication on the offscreen platform) and called through its Ext_* shims, and its
// dialog used through its widgets as a user would, found by the tool's control IDs; both through
// the host driver (hostdriver/).
#pragma once

#include "hostdriver/alertanswerer.h"
#include "hostdriver/pluginbundle.h"
#include "hostdriver/toolwindow.h"
#include "qxmirrex/mirrexcontrolids.h"
#include "tests/support/fixtures.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

/// Geometry in failure messages.
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "(" << rect.x() << ", " << rect.y() << ") " << rect.width() << "x" << rect.height();
}
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}

/// EXPECT_EQ once the event loop has had up to three seconds to make the two equal (the list's
/// timer, the window system's resize).
#define EXPECT_EVENTUALLY_EQ(a, b)                                                                           \
    do {                                                                                                     \
        tvxplugin::WaitUntil([&] { return (a) == (b); });                                                    \
        EXPECT_EQ(a, b);                                                                                     \
    } while (0)

namespace tvxplugin {

/// Processes events until condition holds or timeoutMs has passed; whether it held.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);

/// Selects slots startSlot to endSlot (instrument list 0) over every measure, as the user does in
/// the score.
void Slots(tvxhost::Document& document, int16_t startSlot, int16_t endSlot);

/// One alert as it was on screen: title, text, buttons left to right, the label pressed.
using SeenAlert = tvxdriver::SeenAlert;

/// A host test with the bundle loaded and started as a host loads it (tvxdriver::PluginBundle, a
/// load of its own for each test): both host folders point at a fresh temporary folder for the
/// option file, host and framework run at the chosen version, and the tool's default options are
/// set. TearDown terminates the tool and unloads the bundle, as the host does when it quits.
class PluginTest : public tvxtest::HostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Host version and framework version; call before Invoke.
    void StartAtVersion(uint32_t version);

    /// Picks the menu item: the tool's invoke with a host window reference.
    void Invoke(void* hostWindow = nullptr);
    /// The host quits: the tool's terminate. Safe to call twice.
    void Terminate();

    std::filesystem::path PrefsFile() const { return prefsDir_ / "qxpluginprefs.txt"; }
    void WritePrefs(const std::string& content) const;
    /// The option file's bytes; empty when it does not exist.
    std::string ReadPrefs() const;

    // ---- The dialog, as on screen ---------------------------------------------------------------

    /// The visible dialog window; null when none is shown.
    static QWidget* Dialog();
    /// The number of visible dialog windows.
    static int DialogCount();
    /// The dialog's widget with that tag; a failure when missing.
    template <class T> static T* Control(int tag) {
        QWidget* dialog = Dialog();
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog on screen";
            return nullptr;
        }
        QWidget* control = tvxdriver::ToolWindow(dialog).Control(tag);
        if (control == nullptr) {
            ADD_FAILURE() << "no control with tag " << tag;
            return nullptr;
        }
        T* typed = qobject_cast<T*>(control);
        if (typed == nullptr) {
            ADD_FAILURE() << "control " << tag << " is a " << control->metaObject()->className();
        }
        return typed;
    }
    static QTableView* StaffList() { return Control<QTableView>(mirrexcontrols::kStaffList); }
    static QPushButton* ActionButton() { return Control<QPushButton>(mirrexcontrols::kAction); }
    static QPushButton* CloseButton() { return Control<QPushButton>(mirrexcontrols::kClose); }

    /// The list's lines as shown.
    static std::vector<std::string> ListLines();
    /// The selected line; -1 when none.
    static int SelectedLine();
    /// Scrolls to the line and clicks it.
    static void ClickLine(int line);
    /// Clicks a check box on its indicator.
    static void ClickCheckbox(int tag);
    /// Replaces a field's text by typing, as a user does (select all, type).
    static void TypeInto(int tag, const std::string& text);
    /// Clicks the action button; answers is what the user answers to the boxes that come up.
    static std::vector<SeenAlert> PressAction(const std::vector<std::string>& answers = {});
    /// Clicks the close button.
    static void PressClose();

    tvxdriver::PluginBundle& Bundle() { return bundle_; }

private:
    tvxdriver::PluginBundle bundle_;
    std::filesystem::path prefsDir_;
};

} // namespace tvxplugin
