// FCUserWindow and FCResourceWindow: control ownership and lookup, the button handlers and modal
// results, CloseWindow once per opening, timers by number, the remembered position with its floors,
// shading, and buffered control moves. The window is the test definition 30100, shown offscreen.
#include "tests/ui/recordingwindow.h"
#include "tolvexframework/ui/fcctrlbutton.h"
#include "tolvexframework/ui/fcctrlcheckbox.h"
#include "tolvexframework/ui/fcctrldatalist.h"
#include "tolvexframework/ui/fcctrledit.h"
#include "tolvexframework/ui/fcctrllistbox.h"
#include "tolvexframework/ui/fcctrlpopup.h"
#include "tolvexframework/ui/fcctrlradiobutton.h"
#include "tolvexframework/ui/fcctrlslider.h"
#include "tolvexframework/ui/fcctrlstatic.h"
#include "tolvexframework/ui/fcctrlswitcher.h"
#include "tolvexframework/ui/fcctrltree.h"
#include "tolvexframework/ui/fcctrlupdown.h"
#include "tolvexframework/ui/fcui.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

using namespace tvxtest;

namespace {

// ---- Controls -----------------------------------------------------------------------------------

TEST(UserWindowControls, AddedControlsBelongToTheWindowAndAreFoundByIdFirstAddedFirst) {
    // The window is never shown here: adding, owning and finding controls work without a platform
    // window.
    RecordingWindow window;
    FCCtrlButton* first = window.AddButton(7);
    // The number 7 is used twice on purpose. Both controls are kept, so the count is 3, but a
    // lookup by number reaches only the button, which was added first.
    FCCtrlEdit* second = window.AddEdit(7);
    FCCtrlListBox* list = window.AddListBox(200);

    EXPECT_EQ(window.GetCount(), 3);
    EXPECT_EQ(first->GetOwnerWindow(), &window);
    EXPECT_EQ(second->GetOwnerWindow(), &window);
    EXPECT_EQ(window.FindControl(7), first);
    EXPECT_EQ(window.FindControl(200), list);
    EXPECT_EQ(window.FindControl(8), nullptr);
    EXPECT_EQ(window.FindControl(0), nullptr);
}

TEST(UserWindowControls, AControlOfAnotherWindowIsRefused) {
    // Both windows would delete it.
    RecordingWindow one;
    RecordingWindow other;
    FCControl* control = one.AddStatic(5);
    // The refusal is a null return that leaves both sides as they were: the second window stays
    // empty and the control keeps its first owner.
    EXPECT_EQ(other.AddControl(control), nullptr);
    EXPECT_EQ(other.GetCount(), 0);
    EXPECT_EQ(control->GetOwnerWindow(), &one);
    EXPECT_EQ(one.AddControl(nullptr), nullptr);
}

struct KindRow {
    const char* name;
    // A std::function, because the lambdas return different pointer types. It converts each result
    // to FCControl*, which a plain function pointer of this signature would not accept from them.
    std::function<FCControl*(FCUserWindow&)> add;
    const char* className;
    int controlType;
};

// The expected answers are not uniform: buttons and check boxes answer the base name FCControl,
// both list kinds share type 2, the tree has 3 and the rest have 0.
const KindRow kKindRows[] = {
    {"Button", [](FCUserWindow& w) { return w.AddButton(1); }, "FCControl", 0},
    {"Checkbox", [](FCUserWindow& w) { return w.AddCheckbox(1); }, "FCControl", 0},
    {"Static", [](FCUserWindow& w) { return w.AddStatic(1); }, "FCCtrlStatic", 0},
    {"Edit", [](FCUserWindow& w) { return w.AddEdit(1); }, "FCCtrlEdit", 0},
    {"DataList", [](FCUserWindow& w) { return w.AddDataList(1); }, "FCCtrlDataList", 2},
    {"ListBox", [](FCUserWindow& w) { return w.AddListBox(1); }, "FCCtrlListBox", 2},
    {"Tree", [](FCUserWindow& w) { return w.AddTree(1); }, "FCCtrlTree", 3},
    {"UpDown", [](FCUserWindow& w) { return w.AddUpDown(1); }, "FCCtrlUpDown", 0},
    {"Popup", [](FCUserWindow& w) { return w.AddPopup(1); }, "FCCtrlPopup", 0},
    {"RadioButton", [](FCUserWindow& w) { return w.AddRadioButton(1); }, "FCCtrlRadioButton", 0},
    {"Slider", [](FCUserWindow& w) { return w.AddSlider(1); }, "FCCtrlSlider", 0},
    {"Switcher", [](FCUserWindow& w) { return w.AddSwitcher(1); }, "FCCtrlSwitcher", 0},
};

class ControlKindTest : public ::testing::TestWithParam<KindRow> {};

TEST_P(ControlKindTest, ClassNameAndControlType) {
    RecordingWindow window;
    FCControl* control = GetParam().add(window);
    EXPECT_STREQ(control->ClassName(), GetParam().className);
    EXPECT_EQ(control->_GetControlType(), GetParam().controlType);
    // This holds for each kind: a control that was only just added carries no command.
    EXPECT_EQ(control->GetCommandKind(), FCControl::COMMAND_NONE);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlKindTest, ::testing::ValuesIn(kKindRows),
                         [](const ::testing::TestParamInfo<KindRow>& info) { return info.param.name; });

// ---- Button handlers and modal results ----------------------------------------------------------

struct HandlerRow {
    const char* name;
    // A pointer to a member of the base class, called on a RecordingWindow, so a virtual
    // CloseWindow reached from the handler lands in the counting override.
    void (FCUserWindow::*handler)();
    short modalResult;
};

// Cancel and Close both give 2, so a caller cannot tell them apart by the modal result; only OK
// gives 1.
const HandlerRow kHandlerRows[] = {
    {"Ok", &FCUserWindow::OkButtonPressed, 1},
    {"Cancel", &FCUserWindow::CancelButtonPressed, 2},
    {"Close", &FCUserWindow::CloseButtonPressed, 2},
};

class ButtonHandlerTest : public ::testing::TestWithParam<HandlerRow> {};

TEST_P(ButtonHandlerTest, SetsTheModalResultAndClosesOnce) {
    RecordingWindow window;
    // The handler needs an open window to close, so the window is shown first and checked with a
    // fatal assertion.
    window.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
    ASSERT_TRUE(window.WindowExists());

    (window.*GetParam().handler)();
    EXPECT_EQ(window.GetModalResult(), GetParam().modalResult);
    EXPECT_EQ(window.closeCalls, 1);
    EXPECT_FALSE(window.WindowExists());
}

TEST_P(ButtonHandlerTest, WhileClosingOnlyTheModalResultChanges) {
    RecordingWindow window;
    window.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
    // The closing mark stays set after CloseWindow has returned, until the window is opened again.
    // This is the state in which the handler must not close a second time.
    window.CloseWindow();
    ASSERT_TRUE(window.IsClosing());
    // 7 is the result of no row, so the check below passes only if the handler really wrote its
    // own value.
    window.SetModalResult(7);

    (window.*GetParam().handler)();
    EXPECT_EQ(window.GetModalResult(), GetParam().modalResult);
    // The one call counted is the direct one above; the handler added none.
    EXPECT_EQ(window.closeCalls, 1);
}

TEST_P(ButtonHandlerTest, EndsAModalRunWithItsResult) {
    RecordingWindow window;
    // ExecuteModal does not return until the window closes, so the press is queued beforehand. The
    // zero timer fires once the modal run processes events.
    QTimer::singleShot(0, [&] { (window.*GetParam().handler)(); });
    // The cast picks the form that takes a host window, as opposed to the form taking a parent
    // FCUserWindow, which behaves differently in the tests below.
    EXPECT_EQ(window.ExecuteModal(static_cast<OpaqueWindowPtr*>(nullptr)), GetParam().modalResult);
    // The modal mark is still set after the run has ended, so it does not tell whether the window
    // is open; WindowExists does.
    EXPECT_TRUE(window.IsModal());
    EXPECT_EQ(window.closeCalls, 1);
    EXPECT_FALSE(window.WindowExists());
}

// Three tests times three rows make nine cases, named after the row, such as
// Buttons/ButtonHandlerTest.EndsAModalRunWithItsResult/Cancel.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonHandlerTest, ::testing::ValuesIn(kHandlerRows),
                         [](const ::testing::TestParamInfo<HandlerRow>& info) { return info.param.name; });

TEST(UserWindowModal, ClosedByTheDialogTheHostFormAnswersTheResetResult) {
    RecordingWindow window;
    // A leftover result from before the run. The host form resets it to 0, and as CloseWindow sets
    // no result of its own, 0 is what comes back.
    window.SetModalResult(5);
    QTimer::singleShot(0, [&] { window.CloseWindow(); });
    EXPECT_EQ(window.ExecuteModal(static_cast<OpaqueWindowPtr*>(nullptr)), 0);
    EXPECT_EQ(window.closeCalls, 1);
}

TEST(UserWindowModal, TheParentFormKeepsTheModalResultAndMark) {
    RecordingWindow parent;
    RecordingWindow window;
    window.SetModalResult(5);
    QTimer::singleShot(0, [&] { window.CloseWindow(); });
    // Same steps as in the test above, but this form does not reset: the 5 set beforehand is
    // returned, and the modal mark is never set. A caller of this form must clear an old result
    // itself.
    EXPECT_EQ(window.ExecuteModal(&parent), 5);
    EXPECT_FALSE(window.IsModal());
    EXPECT_EQ(window.GetParentWindow(), &parent);
}

TEST(UserWindowModal, AWindowShownModelessIsNotRunModally) {
    RecordingWindow window;
    window.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
    window.SetModalResult(5);
    // No timer is queued to end a run, because none starts: the call returns 0 at once. It still
    // resets the result from 5 to 0, but leaves the open window alone and does not initialise it
    // again.
    EXPECT_EQ(window.ExecuteModal(static_cast<OpaqueWindowPtr*>(nullptr)), 0);
    EXPECT_EQ(window.GetModalResult(), 0);
    EXPECT_TRUE(window.WindowExists());
    EXPECT_EQ(window.initCalls, 1);
}

// ---- Closing, once per opening, by each path ----------------------------------------------------

struct ClosePathRow {
    const char* name;
    // Takes a RecordingWindow so that a row can go through the controller, a button handler or the
    // window itself.
    std::function<void(RecordingWindow&)> close;
};

// Whichever end starts the closing, the dialog's own CloseWindow must run exactly once, since a
// dialog may store its data there.
const ClosePathRow kClosePathRows[] = {
    {"CloseBox", [](RecordingWindow& w) { w._GetWindowController()->CloseWindow(); }},
    {"ButtonHandler", [](RecordingWindow& w) { w.OkButtonPressed(); }},
    {"Dialog", [](RecordingWindow& w) { w.CloseWindow(); }},
};

class ClosePathTest : public ::testing::TestWithParam<ClosePathRow> {};

TEST_P(ClosePathTest, EveryOpeningClosesOnceAndTheNextLoadsAfresh) {
    RecordingWindow window;
    // Added before the first loading and never added again; the check after the loop shows that
    // the control object outlives both platform windows.
    FCCtrlStatic* label = window.AddStatic(kLabel);
    // Both counters are compared with the round number. A close that ran twice would give 2 in
    // round 1, and a missing reload would leave initCalls at 1 in round 2.
    for (int opening = 1; opening <= 2; ++opening) {
        window.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
        window.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr)); // shown again: no reload
        EXPECT_EQ(window.initCalls, opening);
        // In round 2 this shows that opening the window clears the closing mark left by round 1.
        EXPECT_FALSE(window.IsClosing());
        GetParam().close(window);
        EXPECT_EQ(window.closeCalls, opening);
        EXPECT_FALSE(window.WindowExists());
    }
    EXPECT_EQ(window.FindControl(kLabel), label);
}

INSTANTIATE_TEST_SUITE_P(Paths, ClosePathTest, ::testing::ValuesIn(kClosePathRows),
                         [](const ::testing::TestParamInfo<ClosePathRow>& info) { return info.param.name; });

TEST(UserWindowClosing, AClosedWindowKeepsItsRememberedPosition) {
    // A dialog whose CloseWindow stores the position may be closed when it is not on screen.
    RecordingWindow window;
    window.SetRestorePositionData(50, 60, 310, 210);
    // There is no frame to read, so storing must keep 50, 60 and 310 and not overwrite them with
    // empty values.
    window.StorePosition(true);
    // Changes the window's width only: the stored width stays 310, and no resize is reported.
    window.SetWidth(500);
    EXPECT_EQ(window.GetStoredX(), 50);
    EXPECT_EQ(window.GetStoredY(), 60);
    EXPECT_EQ(window.GetStoredWidth(), 310);
    // False because there is no window to move, although a position is stored.
    EXPECT_FALSE(window.RestorePosition());
    EXPECT_TRUE(window.resizes.empty());
}

TEST(UserWindowClosing, WithoutALoadedWindowNothingHappens) {
    RecordingWindow window;
    window.Hide();
    window.Activate();
    window.DestroyWindow();
    // Without a platform window the shade and the move buffer are not even marked as on, as the
    // checks below show.
    window.Windowshade(true);
    window.StartBufferControlMovement();
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(window.WindowExists());
    EXPECT_FALSE(window._IsBufferingMoves());
    EXPECT_FALSE(window.IsShaded());
}

// ---- A loaded window ----------------------------------------------------------------------------

class LoadedWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
        // A fatal failure in SetUp makes Google Test skip the test body, so the tests can rely on
        // a loaded window.
        ASSERT_TRUE(window.WindowExists()) << "test window definition " << kTestWindow << " did not load";
        initial = window.Frame();
        // Loading may report sizes of its own. Clearing them lets a test count only the resizes it
        // causes.
        window.resizes.clear();
    }
    // This flag is global, and one test turns it off. Resetting it here works even when that test
    // fails halfway; otherwise shading would stay blocked for the tests that follow.
    void TearDown() override { __bWindowshadeAllowed = true; }

    RecordingWindow window;
    // The frame right after loading, the base for the expected positions and sizes below.
    Rect initial;
};

// ---- Timers -------------------------------------------------------------------------------------

TEST_F(LoadedWindowTest, TimersByNumber) {
    _FCWindowController_qt* controller = window._GetWindowController();
    // 0 is not accepted as a timer number: nothing is registered, even with a valid interval.
    window.SetTimer(0, 200);
    EXPECT_FALSE(controller->TimeridExists(0));

    window.SetTimer(3, 20);
    // Setting number 3 twice is allowed, and a single stop further down is enough to remove it.
    window.SetTimer(3, 20);
    window.SetTimer(4, 20);
    EXPECT_TRUE(controller->TimeridExists(3));
    // Runs the event loop until two ticks have arrived, for at most 5000 ms. With 20 ms timers
    // this normally ends early; the long limit is for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.ticks.size() >= 2; }, 5000));
    for (short number : window.ticks) {
        // Two ticks may both come from the same timer, so only the numbers are checked, not that
        // each timer fired.
        EXPECT_TRUE(number == 3 || number == 4) << number;
    }

    // An interval of 0 stops the timer, just as StopTimer does, and leaves number 4 running.
    window.SetTimer(3, 0);
    EXPECT_FALSE(controller->TimeridExists(3));
    EXPECT_TRUE(controller->TimeridExists(4));
    window.StopTimer(4);
    EXPECT_FALSE(controller->TimeridExists(4));
}

TEST_F(LoadedWindowTest, TimersStopWithThePlatformWindowAndNeedOne) {
    _FCWindowController_qt* controller = window._GetWindowController();
    window.SetTimer(3, 200);
    // Nobody stops timer 3 by hand: closing the window has to do it, or a tick could reach a
    // dialog that is already closed.
    window.CloseWindow();
    EXPECT_FALSE(controller->TimeridExists(3));
    // Setting a timer after the close is ignored, not saved up for the next opening.
    window.SetTimer(5, 200);
    EXPECT_FALSE(controller->TimeridExists(5));
}

// ---- The remembered position --------------------------------------------------------------------

TEST_F(LoadedWindowTest, InitWindowTakesTheSizeLimitsFromTheFrame) {
    EXPECT_EQ(window.GetWidth(), Width(initial));
    EXPECT_EQ(window.GetMaximumResizeWidth(), Width(initial));
    // Minimum and maximum are equal after loading, so the window has a fixed size until a dialog
    // sets wider limits.
    EXPECT_EQ(window.GetMinimumResizeWidth(), Width(initial));
    EXPECT_EQ(window.GetMaximumResizeHeight(), Height(initial));
    EXPECT_EQ(window.GetMinimumResizeHeight(), Height(initial));
}

TEST_F(LoadedWindowTest, NothingStoredRestoresNothing) {
    // -1 means that nothing is stored, and each of the four fields is marked separately.
    EXPECT_EQ(window.GetStoredX(), -1);
    EXPECT_EQ(window.GetStoredY(), -1);
    EXPECT_EQ(window.GetStoredWidth(), -1);
    EXPECT_EQ(window.GetStoredHeight(), -1);
    EXPECT_FALSE(window.RestorePosition());
    Rect now = window.Frame();
    EXPECT_EQ(now.left, initial.left);
    EXPECT_EQ(now.top, initial.top);
    EXPECT_TRUE(window.resizes.empty());
}

TEST(UserWindowPosition, RestoredWhileLoadingTheWindowShowsThere) {
    RecordingWindow window;
    // Makes InitWindow call RestorePosition after the base class has run, so the size limits are
    // already known. LoadedWindowTest would not do here, as its SetUp has loaded the window before
    // the test begins.
    window.restoreInInit = true;
    window.SetRestorePositionData(40, 50, 310, 220);
    window.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
    ASSERT_TRUE(window.WindowExists());
    EXPECT_TRUE(window.restoredInInit);
    Rect frame = window.Frame();
    EXPECT_EQ(frame.left, 40);
    EXPECT_EQ(frame.top, 50);
    // The minimum comes from the test definition. If that were 400 wide, the stored 310 would be
    // raised to 400; if it were 300, 310 would stay.
    EXPECT_EQ(window.GetStoredWidth(), std::max(310, window.GetMinimumResizeWidth()));
}

TEST_F(LoadedWindowTest, StoredWithoutSizeRestoresThePositionAndKeepsTheSize) {
    // False leaves the size out: left and top are taken from the frame, while the stored width
    // stays at -1.
    window.StorePosition(false);
    EXPECT_EQ(window.GetStoredX(), initial.left);
    EXPECT_EQ(window.GetStoredY(), initial.top);
    EXPECT_EQ(window.GetStoredWidth(), -1);

    window.SetRestorePositionOnlyData(70, 80);
    EXPECT_TRUE(window.RestorePosition());
    Rect now = window.Frame();
    EXPECT_EQ(now.left, 70);
    EXPECT_EQ(now.top, 80);
    // No size is stored, so the move must not touch it; the -1 is never used as a width.
    EXPECT_EQ(Width(now), Width(initial));
    EXPECT_EQ(Height(now), Height(initial));
}

struct RestoreRow {
    const char* name;
    int width, height; ///< stored, as offsets from the definition's size
    // Offsets from the same base as the stored ones. For -50 and 20 the result is 0 and 20: the
    // width is raised to the minimum, while the height is above it and stays.
    int expectedWidth, expectedHeight;
};

// The window may grow by 100 × 100; the minimum is the definition's size.
const RestoreRow kRestoreRows[] = {
    {"Larger", 40, 30, 40, 30},
    {"SmallerRaisedToTheMinimum", -200, -160, 0, 0},
    {"NarrowerOnlyWidthRaised", -50, 20, 0, 20},
};

// The parameter comes in through WithParamInterface because LoadedWindowTest already derives from
// Test; TestWithParam would bring in a second Test base.
class RestoreSizeTest : public LoadedWindowTest, public ::testing::WithParamInterface<RestoreRow> {};

TEST_P(RestoreSizeTest, StoredSizeIsRestoredNotBelowTheMinimum) {
    const RestoreRow& row = GetParam();
    const int w0 = Width(initial), h0 = Height(initial);
    // After loading, the maximum equals the opened size, so it is raised before a larger size is
    // stored.
    window.SetMaximumResizeWidth(w0 + 100);
    window.SetMaximumResizeHeight(h0 + 100);
    window.SetRestorePositionData(50, 60, w0 + row.width, h0 + row.height);

    EXPECT_TRUE(window.RestorePosition());
    Rect now = window.Frame();
    EXPECT_EQ(now.left, 50);
    EXPECT_EQ(now.top, 60);
    EXPECT_EQ(Width(now), w0 + row.expectedWidth);
    EXPECT_EQ(Height(now), h0 + row.expectedHeight);
    // The floor is kept in the stored fields, and the dialog heard of the change once per size.
    EXPECT_EQ(window.GetStoredWidth(), w0 + row.expectedWidth);
    EXPECT_EQ(window.GetStoredHeight(), h0 + row.expectedHeight);
    // The sums do not depend on how the change is split. For 40 and 30, one call with both or one
    // call for each gives the same totals, while a change reported twice would give 80 and 60.
    int dw = 0, dh = 0;
    for (const ResizeCall& call : window.resizes) {
        dw += call.newWidth - call.oldWidth;
        dh += call.newHeight - call.oldHeight;
    }
    EXPECT_EQ(dw, row.expectedWidth);
    EXPECT_EQ(dh, row.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RestoreSizeTest, ::testing::ValuesIn(kRestoreRows),
                         [](const ::testing::TestParamInfo<RestoreRow>& info) { return info.param.name; });

// Where a restored frame lands on the offscreen platform's one screen (800 x 800, its top left at
// the origin). The window may grow to 20000 x 20000; its minimum is the definition's size (w0 x h0).
constexpr int kScreenSize = -3;        ///< as width or height: the screen's
constexpr int kDefinitionSize = -1;    ///< as width or height: w0 or h0
constexpr int kAgainstTheFarEdge = -2; ///< as left or top: the screen's width or height less the frame's

struct OnScreenRow {
    const char* name;
    int left, top, width, height; ///< stored; kDefinitionSize for w0 or h0
    int expectedLeft, expectedTop, expectedWidth, expectedHeight;
};

const OnScreenRow kOnScreenRows[] = {
    {"OnTheScreenStays", 50, 60, kDefinitionSize, kDefinitionSize, 50, 60, kDefinitionSize, kDefinitionSize},
    // While the screen shows some of the title bar, the frame comes back as stored.
    {"PartlyOffTheRightStays", 700, 500, kDefinitionSize, kDefinitionSize, 700, 500, kDefinitionSize,
     kDefinitionSize},
    {"PartlyBelowStays", 50, 790, kDefinitionSize, kDefinitionSize, 50, 790, kDefinitionSize,
     kDefinitionSize},
    // (The offscreen platform's title bar is 2 points high.)
    {"TitleBarPartlyAboveStays", 50, -1, kDefinitionSize, kDefinitionSize, 50, -1, kDefinitionSize,
     kDefinitionSize},
    {"LargerThanTheScreenStays", 50, 60, 5000, 4000, 50, 60, 5000, 4000},
    // No screen shows its title bar: the frame is moved onto the screen, and held to it.
    {"OffTheRightMovesIn", 5000, 60, kDefinitionSize, kDefinitionSize, kAgainstTheFarEdge, 60,
     kDefinitionSize, kDefinitionSize},
    {"OffTheLeftMovesIn", -5000, 60, kDefinitionSize, kDefinitionSize, 0, 60, kDefinitionSize,
     kDefinitionSize},
    {"BelowMovesUp", 50, 800, kDefinitionSize, kDefinitionSize, 50, kAgainstTheFarEdge, kDefinitionSize,
     kDefinitionSize},
    {"TitleBarAboveMovesDown", 50, -300, kDefinitionSize, kDefinitionSize, 50, 0, kDefinitionSize,
     kDefinitionSize},
    {"LargerThanTheScreenAndOffItShrinksToIt", 5000, 60, 5000, 4000, 0, 0, kScreenSize, kScreenSize},
    {"AtIntMaxFillsTheScreen", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, kScreenSize, kScreenSize},
    {"AtIntMinAtTheMinimumInTheCorner", INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, 0, kDefinitionSize,
     kDefinitionSize},
    {"SizeAtIntMaxPositionAtIntMin", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, kScreenSize, kScreenSize},
};

class OnScreenTest : public LoadedWindowTest, public ::testing::WithParamInterface<OnScreenRow> {};

TEST_P(OnScreenTest, RestoredFrameIsReachable) {
    const OnScreenRow& row = GetParam();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.topLeft(), QPoint(0, 0));
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    const int w0 = Width(initial), h0 = Height(initial);
    const auto size = [](int value, int definition, int screenSize) {
        return value == kDefinitionSize ? definition : value == kScreenSize ? screenSize : value;
    };
    window.SetMaximumResizeWidth(20000);
    window.SetMaximumResizeHeight(20000);
    window.SetRestorePositionData(row.left, row.top, size(row.width, w0, 0), size(row.height, h0, 0));
    EXPECT_GE(window.GetStoredX(), -FCUserWindow::FRAME_LIMIT);
    EXPECT_LE(window.GetStoredWidth(), FCUserWindow::FRAME_LIMIT);

    EXPECT_TRUE(window.RestorePosition());
    const Rect now = window.Frame();
    const int width = size(row.expectedWidth, w0, screen.width());
    const int height = size(row.expectedHeight, h0, screen.height());
    EXPECT_EQ(Width(now), width);
    EXPECT_EQ(Height(now), height);
    EXPECT_EQ(now.left, row.expectedLeft == kAgainstTheFarEdge ? screen.width() - width : row.expectedLeft);
    EXPECT_EQ(now.top, row.expectedTop == kAgainstTheFarEdge ? screen.height() - height : row.expectedTop);
}

INSTANTIATE_TEST_SUITE_P(Frames, OnScreenTest, ::testing::ValuesIn(kOnScreenRows),
                         [](const ::testing::TestParamInfo<OnScreenRow>& info) { return info.param.name; });

TEST_F(LoadedWindowTest, WidthsAtTheEndsOfTheIntRangeAreHeld) {
    window.SetWidth(INT_MAX);
    EXPECT_EQ(window.GetWidth(), FCUserWindow::FRAME_LIMIT);
    window.SetWidth(INT_MIN);
    EXPECT_GE(window.GetWidth(), 0);
    EXPECT_LE(window.GetWidth(), Width(initial));
}

// ---- Shading ------------------------------------------------------------------------------------

TEST_F(LoadedWindowTest, ShadeWaitsForTheAlertThenCollapsesToTheTitleBarKeepingTheTop) {
    const int titleHeight = window._GetWindowController()->GetWindowTitleHeight();
    __bWindowshadeAllowed = false; // an alert is on screen
    window.Windowshade(true);
    // The request is refused without an error, so a caller must look at IsShaded to know whether
    // it worked. The test asks again once the flag is set.
    EXPECT_FALSE(window.IsShaded());
    EXPECT_EQ(Height(window.Frame()), Height(initial));

    __bWindowshadeAllowed = true;
    window.Windowshade(true);
    EXPECT_TRUE(window.IsShaded());
    Rect shaded = window.Frame();
    EXPECT_EQ(shaded.top, initial.top);
    // The window system keeps the frame's bottom edge and at least one line of content below the
    // title bar.
    QWidget* top = window.Widget(kOkButton)->window();
    // frameGeometry includes the window's border and geometry does not, so the difference of the
    // bottom edges is the thickness of the lower border.
    const int bottomMargin = top->frameGeometry().bottom() - top->geometry().bottom();
    EXPECT_GE(Height(shaded), titleHeight);
    // With a title of 24 and a lower border of 5, heights from 24 to 30 pass: title, border and
    // one line of content.
    EXPECT_LE(Height(shaded), titleHeight + bottomMargin + 1);
    EXPECT_TRUE(window.resizes.empty()) << "the shade is no resize of the dialog's content";

    window.Windowshade(false);
    Rect unshaded = window.Frame();
    EXPECT_FALSE(window.IsShaded());
    EXPECT_EQ(unshaded.top, initial.top);
    // The open height must be remembered during the shade, since the collapsed frame no longer
    // shows it.
    EXPECT_EQ(Height(unshaded), Height(initial));
}

TEST_F(LoadedWindowTest, AShadedWindowStoresAndRestoresItsOpenSize) {
    window.Windowshade(true);
    window.StorePosition(true);
    // The frame is collapsed at this point, yet the open height is stored. Storing the visible
    // height would bring the window back as a bare title bar next time.
    EXPECT_EQ(window.GetStoredHeight(), Height(initial));
    EXPECT_TRUE(window.IsShaded());

    window.SetRestorePositionData(30, 40, Width(initial), Height(initial));
    EXPECT_TRUE(window.RestorePosition());
    // Restoring moves the shaded window but does not open it; the restored height shows only after
    // the shade is taken off.
    EXPECT_TRUE(window.IsShaded());
    EXPECT_EQ(window.Frame().top, 40);
    window.Windowshade(false);
    EXPECT_EQ(Height(window.Frame()), Height(initial));
}

// ---- Buffered control moves ---------------------------------------------------------------------

TEST_F(LoadedWindowTest, TwoRelativeMovesInOneBufferMoveOnce) {
    // The numbers match controls of the loaded definition, so the positions read next are those of
    // real widgets.
    FCCtrlButton* ok = window.AddButton(kOkButton);
    FCCtrlListBox* list = window.AddListBox(kTable);
    const int left = ok->GetLeft(), top = ok->GetTop(), width = list->GetWidth();
    ASSERT_GE(left, 0);

    window.StartBufferControlMovement();
    ok->MoveRelative(10, 0);
    // Both moves count from the on-screen position, not from the pending one. With the button at
    // 20, each asks for 30, so the second replaces the first and the result is 30, not 40.
    ok->MoveRelative(10, 0);
    list->ResizeRelative(20, 0);
    EXPECT_EQ(ok->GetLeft(), left + 10) << "the pending target";
    // Reading back is not symmetrical while buffering: GetLeft already answers the target, but
    // GetWidth still answers the old width.
    EXPECT_EQ(list->GetWidth(), width) << "still the on-screen width";

    // Carries out the collected moves and resizes together, answers true and ends the buffering.
    EXPECT_TRUE(window.EndBufferControlMovement());
    EXPECT_FALSE(window._IsBufferingMoves());
    EXPECT_EQ(ok->GetLeft(), left + 10);
    EXPECT_EQ(ok->GetTop(), top);
    EXPECT_EQ(list->GetWidth(), width + 20);
    // A second end finds no buffer open and answers false.
    EXPECT_FALSE(window.EndBufferControlMovement());
}

TEST_F(LoadedWindowTest, ABufferWithoutMovesEndsFalseAndKeepsBuffering) {
    window.AddButton(kOkButton);
    window.StartBufferControlMovement();
    // False does not mean that buffering is over: with nothing collected the buffer stays open, so
    // later moves are still held back until an end that has something to carry out.
    EXPECT_FALSE(window.EndBufferControlMovement());
    EXPECT_TRUE(window._IsBufferingMoves());
}

} // namespace
