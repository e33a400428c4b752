// A data list on screen: the table's columns and their identifiers, row heights from the font, the
// cells the model answers from the list's rows, the first list staying attached, and reloads that
// keep the selection.
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "bridgetestwindow.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/qt/fcdatalistmodel.h"
#include "tolvexframework/qt/fcplatformwindowcontroller.h"
#include "tolvexframework/ui/fcdatalistrow.h"

using namespace tvxqt;

namespace {

// Puts one data list on a shown window and reaches it from both sides: through the framework's
// list object and through the Qt table and its model. Tests change the list and then read the
// table, or the other way round.
class BridgeDataList : public BridgeTest {
protected:
    // The base SetUp comes first because the next lines use the window, and the list is added
    // before Show so that the window has its control when it is loaded.
    void SetUp() override {
        BridgeTest::SetUp();
        list = new LoggingDataList(kTable, &window->log);
        window->AddControl(list);
        Show();
    }
    QTableView* Table() { return static_cast<QTableView*>(window->Widget(kTable)); }
    _FCDataListModel* Model() { return window->Controller()->_GetPlatformController()->TableModel(Table()); }
    // Reads the identifiers in the model's column order, so a comparison checks the order of the
    // columns as well as their names.
    QStringList Identifiers() {
        QStringList identifiers;
        for (int i = 0; i < Model()->columnCount(); ++i) {
            identifiers << Model()->ColumnIdentifier(i);
        }
        return identifiers;
    }
    void AddTextColumn() {
        FCString title("Column");
        list->AddColumn(&title, 80);
    }
    // Adds a row with one string per cell. It may have fewer strings than the table has text
    // columns. The returned row lets the caller go on to set its check state.
    FCDataListRow* AddRow(std::initializer_list<const char*> cells) {
        auto* row = new FCDataListRow();
        for (const char* cell : cells) {
            row->AddCopy(cell);
        }
        list->AddRow(row);
        return row;
    }
    // An empty QVariant turns into an empty string, so a cell without a string and a cell with an
    // empty one look the same here.
    QString Cell(int row, int column) { return Model()->index(row, column).data().toString(); }

    LoggingDataList* list = nullptr;
};

struct ColumnCase {
    const char* name;
    /// 't' a text column, 'c' the check column, 'd' deleting every column.
    const char* steps;
    QStringList expected;
};

class BridgeColumns : public BridgeDataList, public ::testing::WithParamInterface<ColumnCase> {};

// The number follows the highest text column, not the count of columns: after "tc" there are two
// columns, yet the next one is col2. Deleting all columns starts the numbering again, so "ttdt"
// ends with col1 alone.
TEST_P(BridgeColumns, TextColumnsAreNumberedAfterTheHighestSoFar) {
    for (const char* step = GetParam().steps; *step; ++step) {
        if (*step == 't') {
            AddTextColumn();
        } else if (*step == 'c') {
            list->UseLeftCheckboxColumn();
        } else {
            list->DeleteAllColumns();
        }
    }
    EXPECT_EQ(Identifiers(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BridgeColumns,
    ::testing::Values(ColumnCase{"TwoTextColumns", "tt", {"col1", "col2"}},
                      ColumnCase{"CheckColumnFirst", "ctt", {"check", "col1", "col2"}},
                      ColumnCase{"CheckColumnAskedForTwice", "cct", {"check", "col1"}},
                      // The check column sits between; the next text column must not show string 0 again.
                      ColumnCase{"CheckColumnAfterText", "tct", {"col1", "check", "col2"}},
                      ColumnCase{"EightColumns",
                                 "tttttttt",
                                 {"col1", "col2", "col3", "col4", "col5", "col6", "col7", "col8"}},
                      ColumnCase{"AfterDeletingAll", "ttdt", {"col1"}}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST_F(BridgeDataList, ColumnQueriesCountTheCheckColumnOnlyWhenAsked) {
    list->UseLeftCheckboxColumn();
    AddTextColumn();
    EXPECT_TRUE(list->HasCheckboxes());
    EXPECT_EQ(list->GetColumnCount(true), 2);
    EXPECT_EQ(list->GetColumnCount(false), 1);
    // The list's column index leaves out the check column: its column 0 is the text column of
    // width 80, while section 0 of the table's header is the check column, 26 wide. An index past
    // the last column gives width 0.
    EXPECT_EQ(list->GetColumnWidth(0), 80);
    EXPECT_EQ(Table()->horizontalHeader()->sectionSize(0), 26);
    EXPECT_EQ(list->GetColumnWidth(5), 0);
}

struct RowHeightCase {
    const char* name;
    int fontSize;
};

class BridgeRowHeights : public BridgeDataList, public ::testing::WithParamInterface<RowHeightCase> {};

// Rows are the font's line height + 3 high, never less than 16.
TEST_P(BridgeRowHeights, RowsFollowTheColumnFont) {
    list->SetFontSize(GetParam().fontSize);
    AddTextColumn();
    AddRow({"Violin"});
    // The expected height is worked out from the table's own font at the tested size, so the test
    // holds whichever font the platform supplies.
    QFont font = Table()->font();
    font.setPointSize(GetParam().fontSize);
    const double lineHeight = QFontMetricsF(font).lineSpacing() + 3.0;
    // The fraction is cut off, not rounded: a line spacing of 14.7 gives 17.7 and so a height of
    // 17, while 11.0 gives 14.0 and so the floor of 16.
    const int expected = lineHeight > 16 ? static_cast<int>(lineHeight) : 16;
    EXPECT_EQ(Table()->rowHeight(0), expected);
    EXPECT_EQ(Model()->index(0, 0).data(Qt::FontRole).value<QFont>().pointSize(), GetParam().fontSize);
}

INSTANTIATE_TEST_SUITE_P(Fonts, BridgeRowHeights,
                         ::testing::Values(RowHeightCase{"SmallFontGivesTheFloor", 5},
                                           RowHeightCase{"LargeFontGivesItsLineHeight", 36}),
                         [](const ::testing::TestParamInfo<RowHeightCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BridgeDataList, CellsShowTheRowsStringsAndAnEmptyCellForAMissingOne) {
    EXPECT_EQ(Model()->rowCount(), 0) << "no list attached yet";
    list->UseLeftCheckboxColumn();
    AddTextColumn();
    AddTextColumn();
    AddTextColumn();
    // The check column is column 0, so a row's first string shows in column 1. This row's two
    // strings fill columns 1 and 2 and leave column 3 empty; the next row's single string fills
    // column 1 only.
    AddRow({"Flute", "Fl."})->SetCheck(true);
    AddRow({"Oboe"});

    EXPECT_EQ(Model()->rowCount(), 2);
    EXPECT_EQ(Cell(0, 1), "Flute");
    EXPECT_EQ(Cell(0, 2), "Fl.");
    EXPECT_EQ(Cell(0, 3), "");
    EXPECT_EQ(Cell(1, 2), "");
    EXPECT_EQ(Model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(Model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(BridgeDataList, TheTableKeepsTheListItWasFirstAttachedTo) {
    AddTextColumn();
    AddRow({"Horn"});
    // A second list object with the same tag as the attached one. Asking to connect it must change
    // neither the model's list nor the pointer kept in the table's property.
    FCCtrlDataList other(kTable);
    window->Controller()->TableViewAssureConnected(&other);
    EXPECT_EQ(Model()->List(), list);
    EXPECT_EQ(Table()->property("DataList").value<void*>(), static_cast<void*>(list));
    EXPECT_EQ(Cell(0, 0), "Horn");
}

TEST_F(BridgeDataList, ReloadingKeepsTheSelectionOfRowsThatStay) {
    AddTextColumn();
    AddRow({"Trumpet"});
    AddRow({"Trombone"});
    AddRow({"Tuba"});
    // The middle row is selected so that a row below it can go without changing its index. When
    // row 1 itself is deleted, the selection is not passed on to Trumpet, the row that remains.
    list->SelectLine(1, true);
    list->Redraw();
    EXPECT_EQ(list->GetSelectedLine(), 1);
    list->DeleteRow(2);
    EXPECT_EQ(list->GetSelectedLine(), 1);
    EXPECT_EQ(Model()->rowCount(), 2);
    list->DeleteRow(1);
    EXPECT_EQ(list->GetSelectedLine(), -1) << "the selected row went";
}

TEST_F(BridgeDataList, ANewLoadingStartsWithoutColumnsOrList) {
    AddTextColumn();
    AddRow({"Harp"});
    window->CloseWindow();
    Show();
    EXPECT_EQ(Model()->columnCount(), 0);
    EXPECT_EQ(Model()->rowCount(), 0);
    // Reading a dynamic property that was not set gives an invalid QVariant, which shows that no
    // list is attached to the newly loaded table.
    EXPECT_FALSE(Table()->property("DataList").isValid());
    AddTextColumn();
    // The row is not added a second time: "Harp" comes from the list object, which kept its rows
    // while the window was closed. Only the column had to be made again.
    list->ReconnectAll();
    EXPECT_EQ(Cell(0, 0), "Harp");
}

} // namespace
