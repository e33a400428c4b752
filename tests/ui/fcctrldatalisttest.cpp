// Data lists and list boxes: rows kept in the control (added, deleted, out of range, reconnected),
// strings and check state per row, the list box's single column, and what the table shows.
#include "tolvexframework/ui/fcctrldatalist.h"
#include "tests/ui/recordingwindow.h"
#include "tolvexframework/core/fcstrings.h"
#include "tolvexframework/ui/fcctrllistbox.h"
#include "tolvexframework/ui/fcdatalistrow.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tvxtest;

namespace {

// The row is allocated here and not deleted by the tests: a list that accepts it takes it over.
// Cells keep the order of the braces, so Row({"b", "bb"}) has "b" at index 0 and "bb" at index 1.
FCDataListRow* Row(std::initializer_list<const char*> cells, bool check = false) {
    auto* row = new FCDataListRow();
    for (const char* cell : cells) {
        row->AddCopy(cell);
    }
    row->SetCheck(check);
    return row;
}

// A null string becomes the text "<null>", so a lookup that finds nothing fails with a readable
// mismatch instead of a crash.
std::string Text(FCString* s) {
    return s != nullptr ? s->GetUTF8String() : "<null>";
}

// Rows need no loaded window: they live in the control.
class DataListRowsTest : public ::testing::Test {
protected:
    RecordingWindow window;
    // The initializer calls window, so window has to be declared above this field.
    FCCtrlDataList* list = window.AddDataList(kTable);
};

TEST_F(DataListRowsTest, AddedRowsAreConnectedWithTheirIndex) {
    FCDataListRow* a = Row({"a"});
    FCDataListRow* b = Row({"b", "bb"});
    EXPECT_EQ(list->AddRow(a), 0);
    EXPECT_EQ(list->AddRow(b), 1);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetItemAt(1), b);
    // With two rows the valid indexes are 0 and 1. The first index past the end and a negative one
    // both answer null.
    EXPECT_EQ(list->GetItemAt(2), nullptr);
    EXPECT_EQ(list->GetItemAt(-1), nullptr);
    EXPECT_EQ(b->_GetList(), list);
    EXPECT_EQ(b->_GetRowIndex(), 1);
    EXPECT_EQ(Text(b->GetItemAt(1)), "bb");
}

// The result of DeleteRow does not tell whether a row went away: an index past the end and a
// negative one both answer true. The count of three is what shows that nothing was deleted.
TEST_F(DataListRowsTest, DeleteRowOutOfRangeDeletesNothingAndAnswersTrue) {
    list->AddRow(Row({"a"}));
    list->AddRow(Row({"b"}));
    list->AddRow(Row({"c"}));
    EXPECT_TRUE(list->DeleteRow(7));
    EXPECT_TRUE(list->DeleteRow(-1));
    EXPECT_EQ(list->GetCount(), 3);
}

// The index stored in a row is set on connecting and is not updated by a deletion. Row c is added
// at index 2. Deleting row 1 moves it to position 1, yet _GetRowIndex still answers 2 until
// ReconnectAll numbers the rows again. Code that deletes rows and then relies on stored indexes
// has to reconnect first.
TEST_F(DataListRowsTest, LaterRowsMoveUpAndKeepTheirIndexUntilReconnected) {
    list->AddRow(Row({"a"}));
    list->AddRow(Row({"b"}));
    FCDataListRow* c = Row({"c"});
    list->AddRow(c);

    EXPECT_TRUE(list->DeleteRow(1));
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetItemAt(1), c);
    EXPECT_EQ(c->_GetRowIndex(), 2);
    list->ReconnectAll();
    EXPECT_EQ(c->_GetRowIndex(), 1);

    list->DeleteAll();
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(DataListRowsTest, ARowIsAddedOnce) {
    // A second add would have two owners delete it.
    FCDataListRow* row = Row({"a"});
    list->AddRow(row);
    EXPECT_EQ(list->AddRow(row), -1);
    // The second list belongs to the same window, so sharing a window gives no right to share a
    // row.
    FCCtrlDataList* other = window.AddDataList(201);
    EXPECT_EQ(other->AddRow(row), -1);
    // Null gets the same -1 as a refused row and leaves no empty entry, as the count below shows.
    EXPECT_EQ(list->AddRow(nullptr), -1);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(other->GetCount(), 0);
}

TEST_F(DataListRowsTest, CheckChangeSetsTheRowsStateWhenTheRowExists) {
    list->AddRow(Row({"a"}));
    list->AddRow(Row({"b"}, true));
    list->HandleCheckChange(0, true);
    list->HandleCheckChange(1, false);
    // Row 5 does not exist. The call has to pass without effect, and the checks below show that
    // the two real rows kept the states set just before.
    list->HandleCheckChange(5, true);
    EXPECT_TRUE(list->GetItemAt(0)->GetCheck());
    EXPECT_FALSE(list->GetItemAt(1)->GetCheck());
}

// A list built directly, not through a window, still stores the row and answers its index 0. The
// row itself learns nothing of the list: its index stays -1 and its list null. Calls that need a
// table fail with -1 or false.
TEST(DataListWithoutWindow, RowsAreKeptButNotConnected) {
    FCCtrlDataList list(200);
    FCDataListRow* row = Row({"a"});
    EXPECT_EQ(list.AddRow(row), 0);
    EXPECT_EQ(row->_GetRowIndex(), -1);
    EXPECT_EQ(row->_GetList(), nullptr);
    EXPECT_EQ(list.GetSelectedLine(), -1);
    EXPECT_EQ(list.GetColumnCount(true), -1);
    EXPECT_FALSE(list.AddColumn(nullptr, 50));
    EXPECT_FALSE(list.UseLeftCheckboxColumn());
}

// Such a row is unconnected but held all the same: a second list taking it would delete it twice.
TEST(DataListWithoutWindow, AHeldRowIsRefusedByASecondList) {
    FCCtrlDataList first(200);
    FCCtrlDataList second(201);
    FCDataListRow* row = Row({"a"});
    ASSERT_EQ(first.AddRow(row), 0);
    // The row's own list pointer is null here, as the test above shows, so the refusal cannot rest
    // on that pointer alone.
    EXPECT_EQ(second.AddRow(row), -1);
    EXPECT_EQ(first.AddRow(row), -1);
    EXPECT_EQ(second.GetCount(), 0);
    EXPECT_EQ(first.GetCount(), 1);
}

TEST_F(DataListRowsTest, ListBoxStringsPerRow) {
    FCCtrlListBox* box = window.AddListBox(202);
    FCStrings strings;
    strings.AddCopy("Flute");
    strings.AddCopy("Oboe");
    box->AddString(nullptr);
    box->SetStrings(&strings);
    ASSERT_EQ(box->GetCount(), 2);

    // The starting text differs from the expected one, so a GetItemText that writes nothing is
    // noticed.
    FCString name("unchanged");
    box->GetItemText(1, &name);
    EXPECT_EQ(Text(&name), "Oboe");
    FCString clarinet("Clarinet");
    box->SetItemText(0, &clarinet);
    box->GetItemText(0, &name);
    EXPECT_EQ(Text(&name), "Clarinet");

    // Index 2 is one past the last row. Reading there must leave the caller's string as it was,
    // and writing there must not add a row.
    FCString untouched("unchanged");
    box->GetItemText(2, &untouched);
    EXPECT_EQ(Text(&untouched), "unchanged");
    box->SetItemText(2, &clarinet);
    EXPECT_EQ(box->GetCount(), 2);

    // A null collection empties the box; it is not ignored as a missing argument.
    box->SetStrings(nullptr);
    EXPECT_EQ(box->GetCount(), 0);
}

// ---- On screen ----------------------------------------------------------------------------------

class DataListOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
        ASSERT_TRUE(window.WindowExists()) << "test window definition " << kTestWindow << " did not load";
        // The cast gives null for a missing widget and for one of another class, so the assertion
        // below covers both.
        table = qobject_cast<QTableView*>(window.Widget(kTable));
        ASSERT_NE(table, nullptr);
    }
    // The model is fetched on each call because a test may change or replace it. Without a model
    // the result is an invalid QVariant, whose text is empty, so an expected "" proves something
    // only beside a check that finds real text.
    QVariant Cell(int row, int column, int role = Qt::DisplayRole) {
        QAbstractItemModel* model = table->model();
        return model != nullptr ? model->data(model->index(row, column), role) : QVariant();
    }

    RecordingWindow window;
    // The list box is added while the fixture is constructed, before SetUp shows the window, and
    // uses the id under which the table is looked up.
    FCCtrlListBox* box = window.AddListBox(kTable);
    QTableView* table = nullptr;
};

TEST_F(DataListOnScreenTest, TheFirstStringMakesOneColumnAndLaterOnesNone) {
    FCString flute("Flute");
    EXPECT_EQ(box->GetColumnCount(false), 0);
    box->AddString(&flute);
    // The same string again makes a second row: duplicates are kept, and the one column serves
    // both.
    box->AddString(&flute);
    EXPECT_EQ(box->GetColumnCount(false), 1);
    EXPECT_EQ(box->GetColumnCount(true), 1);
    EXPECT_FALSE(box->HasCheckboxes());
    ASSERT_NE(table->model(), nullptr);
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(Cell(1, 0).toString(), "Flute");
}

TEST_F(DataListOnScreenTest, CheckColumnOnceAndOnTheLeftWhenAskedFirst) {
    EXPECT_TRUE(box->UseLeftCheckboxColumn());
    // Asking again succeeds but adds no second check column: the total below is 2, of which 1
    // holds text.
    EXPECT_TRUE(box->UseLeftCheckboxColumn());
    FCString flute("Flute");
    box->AddString(&flute);
    EXPECT_TRUE(box->HasCheckboxes());
    EXPECT_EQ(box->GetColumnCount(true), 2);
    EXPECT_EQ(box->GetColumnCount(false), 1);

    // The state is set on the row itself, without a call to the list, and the table has to show
    // it. The check column is column 0, which puts the text in column 1.
    box->GetItemAt(0)->SetCheck(true);
    EXPECT_EQ(Cell(0, 0, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(Cell(0, 1).toString(), "Flute");
}

TEST_F(DataListOnScreenTest, AMissingStringShowsAnEmptyCell) {
    FCString title("Name");
    box->AddColumn(&title, 80);
    box->AddColumn(&title, 80);
    box->AddRow(Row({"only one"}));
    // Finding real text here proves that a model exists, so the empty text expected next is that
    // of the missing second string.
    EXPECT_EQ(Cell(0, 0).toString(), "only one");
    EXPECT_EQ(Cell(0, 1).toString(), "");
}

TEST_F(DataListOnScreenTest, SelectionAsTheTableHasIt) {
    FCString a("a"), b("b");
    box->AddString(&a);
    box->AddString(&b);
    // Adding strings selects nothing; -1 stands for no selection, before selecting and after
    // clearing.
    EXPECT_EQ(box->GetSelectedLine(), -1);
    box->SelectLine(1, true);
    EXPECT_EQ(box->GetSelectedLine(), 1);
    box->ClearSelection();
    EXPECT_EQ(box->GetSelectedLine(), -1);
}

TEST_F(DataListOnScreenTest, RowsOutliveTheWindowAndReappearOnceReconnected) {
    FCString a("a"), b("b");
    box->AddString(&a);
    box->AddString(&b);
    window.CloseWindow();
    EXPECT_EQ(box->GetCount(), 2);

    window.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
    // The earlier pointer belongs to the closed window's widgets, so the table must be looked up
    // again before use.
    table = qobject_cast<QTableView*>(window.Widget(kTable));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(box->GetColumnCount(false), 0) << "columns belong to one loading";
    FCString empty;
    // The kept rows do not bring their column back, so one is added by hand before ReconnectAll
    // puts the rows into the new table.
    box->AddColumn(&empty, 100);
    box->ReconnectAll();
    ASSERT_NE(table->model(), nullptr);
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(Cell(1, 0).toString(), "b");
}

} // namespace
