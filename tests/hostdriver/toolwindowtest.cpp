// Finding a tool's window and its controls by ID, and a user's actions on a small window of every
// control kind: what each action does, what it refuses, and how list lines read.
#include "hostdriver/toolwindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using tvxdriver::ToolWindow;

// These numbers are also spelled out in the expected messages, such as "list 4" or "control 7", so
// changing one means changing those texts. 99 is used as an ID no control has.
enum Id { kPress = 1, kCheck = 2, kLine = 3, kList = 4, kOff = 5, kPlain = 6, kLabel = 7 };

/// A window of tagged controls, shown; the list has a check column before its text column.
class TestWindow {
public:
    // The layout makes the controls children of the window, which deletes them; the pointers kept
    // here own nothing. The connections capture this object's address, so it has to stay where it
    // was built.
    explicit TestWindow(const std::vector<QString>& lines = {"one", "two", "three"}) {
        auto* layout = new QVBoxLayout(&window);
        press = Add<QPushButton>(layout, kPress);
        press->setText("Press");
        QObject::connect(press, &QPushButton::clicked, [this] { ++presses; });
        check = Add<QCheckBox>(layout, kCheck);
        check->setText("Check");
        // The clicked signal comes from clicks and not from setChecked, so the counter tells a
        // user's action from a state set directly.
        QObject::connect(check, &QCheckBox::clicked, [this] { ++checkClicks; });
        line = Add<QLineEdit>(layout, kLine);
        // textEdited is sent for typing but not for setText, so this string changes only when the
        // field is edited as a user would.
        QObject::connect(line, &QLineEdit::textEdited, [this](const QString& text) { edited = text; });
        list = Add<QTableView>(layout, kList);
        // A click on the text cell selects the whole row, and a single selection means at most one
        // line can be reported as selected.
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setModel(&model);
        for (const QString& text : lines) {
            auto* box = new QStandardItem;
            // A click that lands in this column can change the check state, which lets a test tell
            // whether the text or the box was hit.
            box->setCheckable(true);
            model.appendRow({box, new QStandardItem(text)});
        }
        off = Add<QPushButton>(layout, kOff);
        off->setEnabled(false);
        // Shares the counter with the enabled button, so a press that gets through to the disabled
        // one shows up as well.
        QObject::connect(off, &QPushButton::clicked, [this] { ++presses; });
        plain = Add<QPlainTextEdit>(layout, kPlain);
        Add<QLabel>(layout, kLabel)->setText("Label");
        // Only shown windows are found as open, so the finding tests depend on this call.
        window.show();
    }

    template <class T> T* Add(QVBoxLayout* layout, int id) {
        auto* control = new T;
        // This property carries the ID that ToolWindow looks controls up by.
        control->setProperty("tag", id);
        layout->addWidget(control);
        return control;
    }

    QWidget window;
    QStandardItemModel model;
    QPushButton* press = nullptr;
    QCheckBox* check = nullptr;
    QLineEdit* line = nullptr;
    QTableView* list = nullptr;
    QPushButton* off = nullptr;
    QPlainTextEdit* plain = nullptr;
    int presses = 0;
    int checkClicks = 0;
    QString edited;
};

TEST(ToolWindowFinding, OnlyAShownWindowHoldingEveryId) {
    TestWindow first;
    EXPECT_EQ(ToolWindow::FindOpen({kList, kPress}), &first.window);
    // One missing ID is enough to rule a window out, even though it holds the other.
    EXPECT_EQ(ToolWindow::FindOpen({kList, 99}), nullptr);
    EXPECT_EQ(ToolWindow::CountOpen({kList}), 1);
    TestWindow second;
    EXPECT_EQ(ToolWindow::CountOpen({kList}), 2);
    // Both windows still exist here; being hidden is what keeps them from being found.
    first.window.hide();
    second.window.hide();
    EXPECT_EQ(ToolWindow::FindOpen({kList}), nullptr);
    ToolWindow window;
    EXPECT_FALSE(window.Attach({kList}));
    // A failed Attach leaves the object without a window.
    EXPECT_EQ(window.Window(), nullptr);
}

TEST(ToolWindowControls, TypedByKind) {
    TestWindow test;
    ToolWindow window(&test.window);
    EXPECT_EQ(window.Button(kPress), test.press);
    EXPECT_EQ(window.CheckBox(kCheck), test.check);
    EXPECT_EQ(window.LineEdit(kLine), test.line);
    EXPECT_EQ(window.TableView(kList), test.list);
    // Both kinds derive from QAbstractButton, so a lookup by that base class would wrongly accept
    // either one for the other.
    EXPECT_EQ(window.CheckBox(kPress), nullptr) << "a push button is no check box";
    EXPECT_EQ(window.Button(kCheck), nullptr) << "a check box is no push button";
    EXPECT_EQ(window.Control(99), nullptr);
}

TEST(ToolWindowActions, TakeAsAUsersDo) {
    TestWindow test({"one", "two", "three", "four"});
    ToolWindow window(&test.window);
    std::string error;

    EXPECT_EQ(window.SelectedListLine(kList), -1);
    ASSERT_TRUE(window.ClickListLine(kList, 2, &error)) << error;
    EXPECT_EQ(window.SelectedListLine(kList), 2);
    EXPECT_EQ(test.model.item(2, 0)->checkState(), Qt::Unchecked) << "the click belongs on the text";

    ASSERT_TRUE(window.ToggleCheckBox(kCheck, &error)) << error;
    EXPECT_TRUE(test.check->isChecked());
    // SetChecked clicks only when the state differs. The toggle above turned the box on with click
    // 1, so asking for on leaves the count at 1, and asking for off then clicks once more.
    ASSERT_TRUE(window.SetChecked(kCheck, true, &error)) << error;
    EXPECT_EQ(test.checkClicks, 1) << "already on: no click";
    ASSERT_TRUE(window.SetChecked(kCheck, false, &error)) << error;
    EXPECT_FALSE(test.check->isChecked());

    // Old text is put in first to show that typing replaces what the field holds and does not add
    // to it.
    test.line->setText("old text");
    ASSERT_TRUE(window.TypeInto(kLine, QString::fromUtf8("42 \u00e9"), &error)) << error;
    EXPECT_EQ(test.edited, QString::fromUtf8("42 \u00e9")) << "the field hears the typing";
    test.plain->setPlainText("old\nlines");
    ASSERT_TRUE(window.TypeInto(kPlain, "new", &error)) << error;
    EXPECT_EQ(window.FieldText(kPlain), "new");
    // Typing an empty text is valid and clears the field.
    ASSERT_TRUE(window.TypeInto(kLine, "", &error)) << error;
    EXPECT_EQ(test.line->text(), "");

    ASSERT_TRUE(window.PressButton(kPress, &error)) << error;
    EXPECT_EQ(test.presses, 1);
}

struct RefusalRow {
    const char* name;
    // Gives every action one signature, so a single test body can run any of them against a fresh
    // window.
    std::function<bool(ToolWindow&, std::string*)> action;
    std::string says;
};

void PrintTo(const RefusalRow& row, std::ostream* out) {
    *out << row.name;
}

class ToolWindowRefusal : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(ToolWindowRefusal, WhatAUserCannotDo) {
    TestWindow test;
    ToolWindow window(&test.window);
    std::string error;
    EXPECT_FALSE(GetParam().action(window, &error));
    // The whole message is compared here, not just its beginning.
    EXPECT_EQ(error, GetParam().says);
    // A refusal must have no side effect: no button pressed and no line selected.
    EXPECT_EQ(test.presses, 0);
    EXPECT_EQ(window.SelectedListLine(kList), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ToolWindowRefusal,
    ::testing::Values(RefusalRow{"LineBeyondTheList",
                                 [](ToolWindow& w, std::string* e) { return w.ClickListLine(kList, 3, e); },
                                 "list 4 has no line 3 (it has 3)"},
                      RefusalRow{"NegativeLine",
                                 [](ToolWindow& w, std::string* e) { return w.ClickListLine(kList, -1, e); },
                                 "list 4 has no line -1 (it has 3)"},
                      RefusalRow{"LineOfAButton",
                                 [](ToolWindow& w, std::string* e) { return w.ClickListLine(kPress, 0, e); },
                                 "control 1 is a QPushButton, not a list"},
                      RefusalRow{"ToggleALabel",
                                 [](ToolWindow& w, std::string* e) { return w.ToggleCheckBox(kLabel, e); },
                                 "control 7 is a QLabel, not a check box"},
                      RefusalRow{"TypeIntoAButton",
                                 [](ToolWindow& w, std::string* e) { return w.TypeInto(kPress, "1", e); },
                                 "control 1 is a QPushButton, not a field"},
                      RefusalRow{"PressADisabledButton",
                                 [](ToolWindow& w, std::string* e) { return w.PressButton(kOff, e); },
                                 "control 5 is disabled"},
                      RefusalRow{"PressNoControl",
                                 [](ToolWindow& w, std::string* e) { return w.PressButton(99, e); },
                                 "the window has no control 99"}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return info.param.name; });

TEST(ToolWindowRefusal, WindowGoneAnswersNullAndFalse) {
    // Held by pointer so that the window can be destroyed while the ToolWindow still refers to it.
    auto test = std::make_unique<TestWindow>();
    ToolWindow window(&test->window);
    test.reset();
    // The ToolWindow is told nothing about the deletion, so it has to notice by itself that its
    // widget is gone.
    EXPECT_EQ(window.Window(), nullptr);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.Button(kPress), nullptr);
    std::string error;
    EXPECT_FALSE(window.PressButton(kPress, &error));
    EXPECT_EQ(error, "the window is gone");
}

TEST(ToolWindowRefusal, TypingTheFieldDoesNotTakeIsAFailure) {
    TestWindow test;
    // The field keeps two characters, so of "150" only "15" remains. The action has to read the
    // field back and compare, or it would report success.
    test.line->setMaxLength(2);
    std::string error;
    EXPECT_FALSE(ToolWindow(&test.window).TypeInto(kLine, "150", &error));
    EXPECT_EQ(error, "typing \"150\" into field 3 gave \"15\"");
}

TEST(ToolWindowLines, EachLineBreakIsOneSpace) {
    struct Row {
        const char* name;
        QString text;
        std::string line;
    };
    // A carriage return followed by a line feed counts as one break and gives one space, while two
    // line feeds are two breaks and give two.
    const Row rows[] = {
        {"LineFeed", "Piano\n(top)", "Piano (top)"},
        {"CarriageReturnLineFeed", "Piano\r\n(top)", "Piano (top)"},
        {"CarriageReturn", "Piano\r(top)", "Piano (top)"},
        {"LineSeparator", QString("Piano") + QChar(0x2028) + "(top)", "Piano (top)"},
        {"ParagraphSeparator", QString("Piano") + QChar(0x2029) + "(top)", "Piano (top)"},
        {"TwoBreaksTwoSpaces", "Piano\n\n(top)", "Piano  (top)"},
        {"NoBreak", "Fl\u00f6te", "Fl\u00f6te"},
    };
    // Each row becomes one list line in the same order, so one index serves both; the size
    // assertion below guards that indexing.
    std::vector<QString> texts;
    for (const Row& row : rows) {
        texts.push_back(row.text);
    }
    TestWindow test(texts);
    const std::vector<std::string> lines = ToolWindow(&test.window).ListLines(kList);
    ASSERT_EQ(lines.size(), std::size(rows));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], rows[i].line) << rows[i].name;
    }
}

} // namespace
