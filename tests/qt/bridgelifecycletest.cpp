// Loading, closing and loading again; the modal loop and its results; timers by number.
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridgetestwindow.h"
#include "tests/support/loadedcode.h"
#include "tolvexframework/qt/fcplatformwindowcontroller.h"

using namespace tvxqt;

namespace {
/// How often anything in this process set the application's library folders.
int gLibraryPathSets = 0;
} // namespace

// Stands in for Qt's own, which it calls, to count the calls: a plug-in has no business with the
// host's library folders, not even for a moment.
void QCoreApplication::setLibraryPaths(const QStringList& paths) {
    ++gLibraryPathSets;
    using Real = void (*)(const QStringList&);
    static const auto real =
        reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_ZN16QCoreApplication15setLibraryPathsERK5QListI7QStringE"));
    real(paths);
}

namespace {

// Drives one window through loading, closing and reloading, through the modal loop and through its
// timers, and judges the outcome by the log, ticks and resizes that BridgeWindow records. The
// fixture adds a modal runner, which queues the user's action before it enters the blocking call,
// and a counter over the log. The log is not emptied between loadings, so the counts cover the
// whole test. Each test starts with an unloaded window and calls Show or RunModal itself.
class BridgeLifecycle : public BridgeTest {
protected:
    /// Runs the window modally (host-handle form, or with a parent) and does what once the loop
    /// runs; returns what ExecuteModal returned.
    int RunModal(const std::function<void()>& what, bool withParent = false) {
        // ExecuteModal blocks until the window closes, so the action must be queued beforehand;
        // the zero timer fires once the modal loop handles events. The action is copied into the
        // lambda and runs only after the window is exposed.
        QTimer::singleShot(0, [this, what]() {
            if (QTest::qWaitForWindowExposed(window->TopLevel())) {
                what();
            }
        });
        if (withParent) {
            // The parent is never loaded itself; it only selects the overload and has to outlive
            // the modal call.
            BridgeWindow parent;
            return window->ExecuteModal(static_cast<FCUserWindow*>(&parent));
        }
        return window->ExecuteModal(static_cast<OpaqueWindowPtr*>(nullptr));
    }
    int Count(const char* entry) {
        // Entries are compared by their full text, so "close" does not count "closewindow".
        return static_cast<int>(std::count(window->log.begin(), window->log.end(), entry));
    }
};

TEST_F(BridgeLifecycle, EachLoadingInitialisesOnceAndEachClosingClosesOnce) {
    window->AddButton(kOk);
    FCControl* ok = window->FindControl(kOk);

    Show();
    QWidget* first = window->TopLevel();
    // A running timer is left behind on purpose: closing the window must release its number, by
    // the close box here and by the OK button further down.
    window->SetTimer(5, 1000);
    first->close(); // the close box
    EXPECT_FALSE(window->WindowExists());
    EXPECT_FALSE(window->Controller()->TimeridExists(5));

    Show();
    EXPECT_NE(window->TopLevel(), first) << "a new platform window for every loading";
    window->SetTimer(5, 1000);
    QTest::mouseClick(window->Widget(kOk), Qt::LeftButton);
    EXPECT_FALSE(window->WindowExists());
    EXPECT_FALSE(window->Controller()->TimeridExists(5));

    EXPECT_EQ(Count("init"), 2);
    EXPECT_EQ(Count("closewindow"), 2);
    // The control object outlives both loadings; only the platform widgets are made anew.
    EXPECT_EQ(window->FindControl(kOk), ok);
}

// Whenever the window system decorates the window, the frame the framework sees keeps its size:
// InitWindow, the shown window and its resize reports agree, so no resize is reported.
TEST_F(BridgeLifecycle, TheFrameReadsTheSameBeforeAndAfterTheFirstShow) {
    Show();
    // Gives resize events that arrive late a chance to be reported before the sizes are compared.
    QTest::qWait(20);
    const Rect shown = window->Frame();
    EXPECT_EQ(Width(shown), Width(window->frameAtInit));
    EXPECT_EQ(Height(shown), Height(window->frameAtInit));
    // Reports may come in, but each must name equal new and old sizes; entries 0 and 1 are the new
    // width and height, 2 and 3 the old ones.
    for (const auto& resize : window->resizes) {
        EXPECT_EQ(resize[0], resize[2]);
        EXPECT_EQ(resize[1], resize[3]);
    }
    // No event loop runs between this call and the check, so the report has to arrive within
    // resize itself. Growing by 30 must give a new height 30 above the old one.
    window->TopLevel()->resize(window->TopLevel()->width(), window->TopLevel()->height() + 30);
    ASSERT_FALSE(window->resizes.empty());
    EXPECT_EQ(window->resizes.back()[1] - window->resizes.back()[3], 30) << "a real resize is reported";
}

TEST_F(BridgeLifecycle, ThePlatformControllerCarriesThePluginsName) {
    Show();
    // metaObject is virtual, so this is the name of the most derived class that declares Q_OBJECT,
    // not that of a base class.
    EXPECT_STREQ(window->Controller()->_GetPlatformController()->metaObject()->className(),
                 "_FCWindowController_qxmirrex");
}

TEST_F(BridgeLifecycle, ShowingALoadedWindowDoesNotLoadItAgain) {
    Show();
    QWidget* loaded = window->TopLevel();
    window->Hide();
    EXPECT_FALSE(window->IsVisible());
    window->ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->TopLevel(), loaded);
    EXPECT_EQ(Count("init"), 1);
}

TEST_F(BridgeLifecycle, AWindowWithoutDefinitionLoadsNothing) {
    FCResourceWindow missing(39999);
    missing.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
    EXPECT_FALSE(missing.WindowExists());
    // With nothing to show, the call must return at once with 0 instead of entering a loop that no
    // closing could end.
    EXPECT_EQ(missing.ExecuteModal(static_cast<OpaqueWindowPtr*>(nullptr)), 0);
}

// Window definitions use stock widgets; the designer plug-ins in Qt's folders stay unloaded, and
// the application's library folders are left alone.
TEST_F(BridgeLifecycle, LoadingADefinitionLoadsNoDesignerPlugin) {
    const QStringList folders = QCoreApplication::libraryPaths();
    const int sets = gLibraryPathSets;
    Show();
    EXPECT_EQ(gLibraryPathSets, sets);
    EXPECT_EQ(QCoreApplication::libraryPaths(), folders);
    EXPECT_EQ(tvxtest::MappedFiles("/plugins/designer/"), std::vector<std::string>());
}

// One way of closing a modal window. The close-box rows start with resultBefore 2, so that a
// result reset to 0 can be told from one that was kept.
struct ModalCase {
    const char* name;
    bool withParent;
    short resultBefore;
    std::function<void(BridgeWindow*)> act;
    int expected;
};

class BridgeModal : public BridgeLifecycle, public ::testing::WithParamInterface<ModalCase> {};

// OK and cancel end the loop with their modal result; the close box leaves it as it stood, which
// the host-handle form has reset to 0.
TEST_P(BridgeModal, TheWindowsClosingEndsTheLoopWithTheModalResult) {
    window->SetModalResult(GetParam().resultBefore);
    BridgeWindow* w = window.get();
    const ModalCase& c = GetParam();
    EXPECT_EQ(RunModal([w, &c]() { c.act(w); }, c.withParent), c.expected);
    EXPECT_FALSE(window->WindowExists());
    // However the window is closed, CloseWindow must run once and not a second time when the loop
    // ends.
    EXPECT_EQ(Count("closewindow"), 1);
}

// OK gives 1 and cancel gives 2. The key rows send Return and Escape to the text field, so the
// keys must reach those buttons while a field is being edited. Starting from 2, the close box
// gives 0 without a parent and 2 with one. The row names become test names and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Closings, BridgeModal,
    ::testing::Values(
        ModalCase{"OkButton", false, 0,
                  [](BridgeWindow* w) { QTest::mouseClick(w->Widget(kOk), Qt::LeftButton); }, 1},
        ModalCase{"CancelButton", false, 0,
                  [](BridgeWindow* w) { QTest::mouseClick(w->Widget(kCancel), Qt::LeftButton); }, 2},
        ModalCase{"ReturnKey", false, 0,
                  [](BridgeWindow* w) { QTest::keyClick(w->Widget(kTextField), Qt::Key_Return); }, 1},
        ModalCase{"EscapeKey", false, 0,
                  [](BridgeWindow* w) { QTest::keyClick(w->Widget(kTextField), Qt::Key_Escape); }, 2},
        ModalCase{"CloseBoxResetsTheResult", false, 2, [](BridgeWindow* w) { w->TopLevel()->close(); }, 0},
        ModalCase{"CloseBoxWithParentKeepsTheResult", true, 2,
                  [](BridgeWindow* w) { w->TopLevel()->close(); }, 2}),
    [](const ::testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.name); });

TEST_F(BridgeLifecycle, ExecuteModalOfAShownWindowShowsNothing) {
    Show();
    // A window that is already loaded makes the call return 0 without a loop, and it stays open.
    EXPECT_EQ(window->ExecuteModal(static_cast<OpaqueWindowPtr*>(nullptr)), 0);
    EXPECT_EQ(Count("init"), 1);
    EXPECT_TRUE(window->WindowExists());
}

// ---- Timers ----------------------------------------------------------------------------------

QStringList* capturedWarnings = nullptr;

// Qt takes a plain function pointer as message handler, so the list is reached through a global
// pointer. Messages of other types are swallowed while this handler is installed.
void CaptureWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (capturedWarnings && type == QtWarningMsg) {
        capturedWarnings->append(message);
    }
}

/// The running timers of the loaded window.
QList<QTimer*> RunningTimers(BridgeWindow* window) {
    QList<QTimer*> running;
    // A stopped timer stays a child until its deferred deletion runs, hence the test for isActive.
    for (QTimer* timer : window->Controller()->_GetPlatformController()->findChildren<QTimer*>()) {
        if (timer->isActive()) {
            running.append(timer);
        }
    }
    return running;
}

TEST_F(BridgeLifecycle, ATimerNumberRunsOnceWithItsFirstPeriod) {
    Show();
    QStringList warnings;
    capturedWarnings = &warnings;
    QtMessageHandler previous = qInstallMessageHandler(CaptureWarning);
    window->SetTimer(0, 20);
    window->SetTimer(3, 20);
    window->SetTimer(3, 500);
    // The handler is put back before any check can leave the test, since capturedWarnings points
    // to a local list.
    qInstallMessageHandler(previous);
    capturedWarnings = nullptr;

    // One warning for three calls: number 0 is turned down silently, and only the second use of
    // number 3 is reported. Its period of 500 is ignored, so the interval stays 20.
    EXPECT_EQ(warnings, QStringList{"Timer already exists!"});
    const QList<QTimer*> running = RunningTimers(window.get());
    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(running.first()->interval(), 20);
    EXPECT_FALSE(window->Controller()->TimeridExists(0));

    // Waits at most about two seconds, 200 rounds of 10 ms, and stops as soon as two ticks have
    // arrived.
    for (int i = 0; i < 200 && window->ticks.size() < 2; ++i) {
        QTest::qWait(10);
    }
    ASSERT_GE(window->ticks.size(), 2u);
    EXPECT_EQ(window->ticks.front(), 3);

    window->StopTimer(3);
    EXPECT_FALSE(window->Controller()->TimeridExists(3));
    EXPECT_TRUE(RunningTimers(window.get()).isEmpty());
}

TEST_F(BridgeLifecycle, ATimerThatClosesItsWindowFromItsTickIsSafe) {
    // Closes the window while its own timer is still delivering the tick, so the bridge has to
    // stop that timer in the middle of its callback. The tick is recorded first, so it can be
    // counted after the closing.
    struct ClosingOnTick : BridgeWindow {
        void HandleTimer(short number) override {
            BridgeWindow::HandleTimer(number);
            CloseWindow();
        }
    } closing;
    closing.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
    closing.SetTimer(7, 5);
    for (int i = 0; i < 200 && closing.WindowExists(); ++i) {
        QTest::qWait(10);
    }
    EXPECT_FALSE(closing.WindowExists());
    // With a period of 5 ms, a timer that outlived the closing could add further ticks.
    EXPECT_EQ(closing.ticks.size(), 1u);
    EXPECT_FALSE(closing.Controller()->TimeridExists(7));
}

} // namespace
