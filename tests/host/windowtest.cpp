// Documents, parts, the selection and what plug-ins ask of the host window.
#include "tests/host/fxhost.h"
#include "tests/support/fixtures.h"

using namespace tvxhost;
using tvxtest::HostTest;

namespace {
// Compares the eight fields one by one, so a field added to the struct goes unnoticed by these
// tests until it is compared here too.
bool Same(const EREGION& a, const EREGION& b) {
    return a.startInstList == b.startInstList && a.startSlot == b.startSlot && a.startMeas == b.startMeas &&
           a.startPos == b.startPos && a.endInstList == b.endInstList && a.endSlot == b.endSlot &&
           a.endMeas == b.endMeas && a.endPos == b.endPos;
}
} // namespace

// No document is opened here, so each call must report failure through its return value, 0 or a
// null pointer.
TEST_F(HostTest, NothingWithoutADocument) {
    uint32_t scratch = 5;
    // Both regions start out filled with ones, so the all-zero check on the selection proves that
    // the failing call cleared it and did not merely leave it alone.
    EREGION selection{1, 1, 1, 1, 1, 1, 1, 1}, whole{1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(FX_GetCurERegions(&scratch, &selection, &whole, FX_VERSION_12), 0);
    EXPECT_TRUE(Same(selection, EREGION{}));
    EXPECT_EQ(FX_GetCurrentVeltraDocument(FX_VERSION_12), 0);
    EXPECT_EQ(FX_GetCurrentPartID(FX_VERSION_12), 0);
    TVXWINDOWINFO info{};
    EXPECT_EQ(FX_GetCurrentWindowInfo(&info, FX_VERSION_12), 0);
    EXPECT_EQ(FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION_12), nullptr);
    EXPECT_EQ(FX_StartTolvexEdit("x", FX_VERSION_12), 0);
    // A region is passed, yet the redraw is refused for want of a document;
    // WindowRequestsAreRecorded shows that even a null region is accepted once there is one.
    EXPECT_EQ(FX_RedrawMusic(&whole, FX_VERSION_12), 0);
}

TEST_F(HostTest, SelectionAndWholeDocumentRegion) {
    Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 6);
    uint32_t scratch = 0;
    EREGION selection{}, whole{};
    ASSERT_NE(FX_GetCurERegions(&scratch, &selection, &whole, FX_VERSION_12), 0);
    EXPECT_TRUE(Same(selection, EREGION{})) << "no selection: all zero";
    // Four staves and six measures give slots 1 to 4 and measures 1 to 6, both ends included and
    // counted from 1, while positions run from 0 to FX_MEASURE_END.
    EXPECT_TRUE(Same(whole, EREGION{0, 1, 1, 0, 0, 4, 6, FX_MEASURE_END}));

    const EREGION picked{0, 2, 3, 512, 0, 3, 5, 1024};
    document.SetSelection(picked);
    // The other two outputs may be null, so a caller can ask for the selection alone.
    ASSERT_NE(FX_GetCurERegions(nullptr, &selection, nullptr, FX_VERSION_12), 0);
    EXPECT_TRUE(Same(selection, picked));
    document.SelectAll();
    ASSERT_NE(FX_GetCurERegions(&scratch, &selection, &whole, FX_VERSION_12), 0);
    EXPECT_TRUE(Same(selection, whole));
    // The selection variable still holds the whole region from the call above, so the zeros
    // expected next must have been written by the new call.
    document.ClearSelection();
    ASSERT_NE(FX_GetCurERegions(&scratch, &selection, &whole, FX_VERSION_12), 0);
    EXPECT_EQ(selection.startMeas, 0);
    EXPECT_EQ(selection.endMeas, 0);
}

TEST_F(HostTest, DocumentsAndPartsWithOneCurrent) {
    Document& first = NewDocument();
    first.AddStaff("Flute");
    Document& second = NewDocument();
    EXPECT_EQ(FX_GetCurrentVeltraDocument(FX_VERSION_12), second.Id());
    // The newest document is the current one, and slot lookups go to it: the staff added to the
    // first document is not found, and 0 stands for no staff.
    EXPECT_EQ(FX_SlotToInst(1, 0, FX_VERSION_12), 0) << "the second document has no staves";
    ASSERT_TRUE(host().SetCurrentDocument(first.Id()));
    EXPECT_EQ(FX_SlotToInst(1, 0, FX_VERSION_12), 1);
    // List 3 gives the same answer as list 0, although no part has been added yet.
    EXPECT_EQ(FX_SlotToInst(1, 3, FX_VERSION_12), 1) << "part lists mirror the score's";

    // Part numbers start at 1 because 0 means the score itself. Adding a part does not make it
    // current; that takes SetCurrentPart, which refuses a number that was never added, such as 9.
    const uint16_t part = first.AddPart();
    EXPECT_EQ(part, 1);
    EXPECT_EQ(FX_GetCurrentPartID(FX_VERSION_12), 0);
    ASSERT_TRUE(first.SetCurrentPart(part));
    EXPECT_EQ(FX_GetCurrentPartID(FX_VERSION_12), part);
    EXPECT_FALSE(first.SetCurrentPart(9));

    // The number is copied while the document is open, so that nothing below has to read through
    // the reference after the close.
    const uint16_t firstId = first.Id();
    ASSERT_TRUE(host().CloseDocument(firstId));
    // The first document was current when it was closed, so the remaining one takes over. The
    // closed number is then refused both for closing and for selecting.
    EXPECT_EQ(FX_GetCurrentVeltraDocument(FX_VERSION_12), second.Id());
    EXPECT_FALSE(host().CloseDocument(firstId));
    EXPECT_FALSE(host().SetCurrentDocument(firstId));
}

// Each preference is loaded once for its default and again after the setter, which shows that a
// plug-in's next load sees the change.
TEST_F(HostTest, NewDocumentPreferences) {
    Document& document = NewDocument();
    FXHumanPlaybackPrefsRecord playback{};
    uint32_t size = sizeof playback;
    FXRecordID id = OtherID(1, 0);
    ASSERT_NE(FX_LoadEData(FX_TAG_HUMANPLAYBACK, id.bytes, &playback, &size, FX_VERSION_12), 0);
    EXPECT_EQ(playback.hpStyle, 1) << "human playback off";
    document.SetHumanPlaybackStyle(0);
    ASSERT_NE(FX_LoadEData(FX_TAG_HUMANPLAYBACK, id.bytes, &playback, &size, FX_VERSION_12), 0);
    EXPECT_EQ(playback.hpStyle, 0);

    FXGeneralPrefsRecord prefs{};
    // The size variable is shared by two record types, so it must be set anew before the second
    // type is loaded.
    size = sizeof prefs;
    ASSERT_NE(FX_LoadEData(FX_TAG_GENERALPREFS, id.bytes, &prefs, &size, FX_VERSION_GENERALPREFS), 0);
    EXPECT_EQ(prefs.measurementUnit, 1);
    document.SetMeasurementUnit(3);
    ASSERT_NE(FX_LoadEData(FX_TAG_GENERALPREFS, id.bytes, &prefs, &size, FX_VERSION_GENERALPREFS), 0);
    EXPECT_EQ(prefs.measurementUnit, 3);
    EXPECT_EQ(document.MeasurementUnit(), 3);
}

TEST_F(HostTest, WindowRequestsAreRecorded) {
    Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 8);
    const EREGION whole = document.WholeDocumentRegion();
    std::vector<EREGION> heard;
    // The listener holds a reference to a local vector, so it has to be removed before that vector
    // goes away. Its removal further down also lets the second redraw show that a cleared listener
    // hears nothing: the count stays at 1.
    host().SetRedrawListener([&heard](const EREGION& region) { heard.push_back(region); });
    ASSERT_NE(FX_RedrawMusic(&whole, FX_VERSION_12), 0);
    EXPECT_EQ(host().RedrawCount(), 1);
    EXPECT_TRUE(Same(host().LastRedrawRegion(), whole));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(Same(heard[0], whole));
    host().SetRedrawListener(nullptr);
    ASSERT_NE(FX_RedrawMusic(nullptr, FX_VERSION_12), 0);
    EXPECT_EQ(heard.size(), 1u);

    TVXWINDOWINFO info{};
    ASSERT_NE(FX_GetCurrentWindowInfo(&info, FX_VERSION_12), 0);
    EXPECT_EQ(info.pageView, 0);
    EXPECT_EQ(info.currentMeas, 1);
    EXPECT_EQ(info.zoomPercent, 100);
    int windowValue = 0;
    host().SetWindowInfo(TVXWINDOWINFO{1, 3, 1, 150, &windowValue});
    ASSERT_NE(FX_GetCurrentWindowInfo(&info, FX_VERSION_12), 0);
    EXPECT_EQ(info.pageView, 1);
    EXPECT_EQ(info.currentPage, 3);
    EXPECT_EQ(info.zoomPercent, 150);
    EXPECT_EQ(info.documentWindow, &windowValue);

    // The score has eight measures and four staves, so measure 5 on staff 2 exists, and scrolling
    // there moves the window's current measure from 1 to 5.
    ASSERT_NE(FX_ScrollTo(5, 2, FX_VERSION_12), 0);
    EXPECT_EQ(host().WindowInfo().currentMeas, 5);
    EXPECT_EQ(FX_ScrollTo(9, 2, FX_VERSION_12), 0) << "past the last measure";
    EXPECT_EQ(FX_ScrollTo(2, 7, FX_VERSION_12), 0) << "no such staff";
    // Refused scrolls are recorded as well, in the order asked, so this list tells what was
    // requested and not where the window went.
    EXPECT_EQ(host().ScrollRequests(), (std::vector<std::pair<int32_t, int16_t>>{{5, 2}, {9, 2}, {2, 7}}));

    // Starts at a nonzero value so that the 0 expected below shows that the cancelled dialog wrote
    // to it.
    int16_t changed = 5;
    EXPECT_EQ(FX_SelectionDialog(nullptr, 4, 12, &changed, FX_VERSION_12), 0) << "the user cancels";
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(FX_SymbolDialog_UTF32("Tolvex Music", 24, 0, 0xE050, FX_VERSION_12), 0);
}

// Codes are case-sensitive, as MSpN is known and mspn is not, and StS8 is accepted where StS9 is
// refused.
TEST_F(HostTest, MenuCommandsKnownByCode) {
    struct Row {
        const char* code;
        bool known;
    } rows[] = {{"MSpN", true}, {"StS0", true},  {"StS8", true},  {"TORp", true},
                {"DOes", true}, {"StS9", false}, {"mspn", false}, {"XXXX", false}};
    std::vector<uint32_t> codes;
    for (const Row& row : rows) {
        const uint32_t code = MakeFxTag(row.code[0], row.code[1], row.code[2], row.code[3]);
        codes.push_back(code);
        EXPECT_EQ(FX_ExecuteMenuItem(code, FX_VERSION_12) != 0, row.known) << row.code;
    }
    // Zero is unknown too, but like the refused codes above it must still appear in the recorded
    // commands, so it joins the expected list.
    codes.push_back(0);
    EXPECT_EQ(FX_ExecuteMenuItem(0, FX_VERSION_12), 0);
    EXPECT_EQ(host().MenuCommands(), codes);
}
